#pragma once
// What the editor's windows share: the scene, the program-wide editing state,
// the settings, and the requests that views and panels send to the main
// window. The main window owns one and fills in the requests; a test can build
// one around a scene and drive a view or a panel without a main window.

#include <functional>

#include "editing/EditorState.h"
#include "editing/Settings.h"

class QKeyEvent;

namespace brixa {

class TScene;
class TMaterial;
class TfrmViewPort;

struct TEditorContext {
  TScene* Scene = nullptr;        // not owned
  TEditorState* State = nullptr;  // not owned
  TSettings* Settings = nullptr;  // not owned

  // The main window's request messages. Each may be empty (a test context):
  // callers check before calling.
  std::function<void()> Paint;                          // "WM_PAINT": redraw every view now
  std::function<void(int command)> SetAction;           // "WM_SETACTION"
  std::function<void(int viewKind)> ChangeView;         // "WM_CHANGEVIEW"
  std::function<void()> RemoveView;                     // "WM_REMOVEVIEW"
  std::function<void()> Properties;                     // "WM_PROPERTIES"
  std::function<void(TMaterial*)> SetMaterial;          // "WM_SETMATERIAL"
  std::function<void(int context, int mode)> SetMode;   // "WM_SETMODE"
  // Keys a view passes on so that the main window's shortcuts work while a
  // view has the focus.
  std::function<void(QKeyEvent*)> ForwardKey;
  // A view became the active one.
  std::function<void(TfrmViewPort*)> ViewActivated;
  // The selection or the view changed: the status bar's hint text may change.
  std::function<void()> UpdateStatusHint;
  // The kind of the active view (0 top, 1 front, 2 side, 3 perspective, 4 UV editor).
  std::function<int()> ActiveViewKind;
  // The main window's part of choosing a creation type in the Create/Edit
  // window (selection cleared, edit mode and command for the type).
  std::function<void(int type)> SetCreateType;
};

// Request names, kept as the constants other windows use.
inline constexpr const char* WM_PROPERTIES = "WM_PROPERTIES";
inline constexpr const char* WM_SETACTION = "WM_SETACTION";
inline constexpr const char* WM_CHANGEVIEW = "WM_CHANGEVIEW";
inline constexpr const char* WM_REMOVEVIEW = "WM_REMOVEVIEW";
inline constexpr const char* WM_SETMODE = "WM_SETMODE";
inline constexpr const char* WM_SETMATERIAL = "WM_SETMATERIAL";
inline constexpr const char* WM_PAINT = "WM_PAINT";

}  // namespace brixa
