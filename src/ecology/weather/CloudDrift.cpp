// The cloud layer's tick: wind, motion, merging, cover and the sky picture.
#include "ecology/weather/CloudLayer.h"

void CloudLayer::drift() {}
