#pragma once
// Property panels of the element commands shown under the toolbox.

#include "ui/CommandPanels.h"
