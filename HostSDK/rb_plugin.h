// rb_plugin.h: the name plugin sources include for the host functions; with our SDK they are all
// declared by REALplugin.h.
#pragma once

#include "REALplugin.h"
