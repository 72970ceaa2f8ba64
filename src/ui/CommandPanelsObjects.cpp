#include "ui/CommandPanelsObjects.h"

namespace brixa {

QWidget* CreateObjectCommandPanel(int, TEditorContext&, QWidget*) { return nullptr; }

}  // namespace brixa
