/*
 * Creates the diamond tab; its cards and purchases run through GoldLayer.
 */
#include "screens/DiamondLayer.h"

DiamondLayer* DiamondLayer::create() { return reef::make<DiamondLayer>(); }
