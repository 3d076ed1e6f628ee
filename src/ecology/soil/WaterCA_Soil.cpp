// Soil entry points of the tick: waking the cells that touch soil, the exchange and the soil view.
#include "world/core/WaterCA.h"

void WaterCA::wakeSoilContacts() {}

void WaterCA::publishSoilView() {}

void WaterCA::soilExchange() {}
