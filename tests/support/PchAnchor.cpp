// Anchors the shared precompiled header of the test programs; it compiles nothing of its own.
