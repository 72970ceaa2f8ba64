#include "ui/CommandPanelsElements.h"

namespace brixa {

QWidget* CreateElementCommandPanel(int, TEditorContext&, QWidget*) { return nullptr; }

}  // namespace brixa
