#pragma once
// Property panels of the object and mesh commands shown under the toolbox.

#include "ui/CommandPanels.h"
