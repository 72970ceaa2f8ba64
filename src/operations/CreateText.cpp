// TPrimitiveTextCreator (code 69): extruded text from the installed outline fonts,
// laid out from the clicked point.
#include <cmath>

#include "operations/CreationTool.h"

namespace brixa {

namespace {

// The "fontName" default matches the fallback used in Execute, so script and table agree.
constexpr TParamDeclaration kParameters[] = {
    {"viewMode", TParamKind::Integer, false, "0", "Plane drawn in: 0 xz (top), 1 xy (front), 2 yz (side)"},
    {"center", TParamKind::Vertex, false, "0,0,0", "Where the text starts"},
    {"DCRC", TParamKind::DCRC, false, "", "Drawing and rendering context of the view"},
    {"material", TParamKind::Material, false, "", "Material of the new polygons"},
    {"text", TParamKind::String, false, "", "The text; without it the text dialog asks"},
    {"fontName", TParamKind::String, false, "DejaVu Sans", "Font family"},
    {"fontWidth", TParamKind::Integer, false, "0", "Width of the whole text (0: 0.6 of the height per character)"},
    {"fontHeight", TParamKind::Integer, false, "128", "Height of the text"},
    {"fontDepth", TParamKind::Integer, false, "32", "Extrusion depth (0 for flat text)"},
    {"fontStyle", TParamKind::Integer, false, "0", "Bit 0 bold, bit 1 italic"},
    {"fontQuality", TParamKind::Integer, false, "0", "0 low, 1 medium, 2 high, 3 perfect"},
};

// A function-local static holds one dialog shared by every text tool. It is built empty on first
// use and stays empty until SetTextDialog installs one.
TTextDialog& InstalledDialog() {
  static TTextDialog dialog;
  return dialog;
}

// Characters of a UTF-8 text (continuation bytes not counted).
int CharacterCount(const std::string& text) {
  // UTF-8 continuation bytes have the form 10xxxxxx. For example, "né" is three bytes but counts
  // as 2.
  int count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

TPrimitiveTextCreator::TPrimitiveTextCreator(std::uint8_t undoMode)
    : TPrimitiveCreationTool(undoMode, "Create text", "Creates a new text primitive") {}

TTextDialog TPrimitiveTextCreator::SetTextDialog(TTextDialog dialog) {
  // The installed dialog is moved out before the new one goes in. Passing an empty function
  // uninstalls the dialog, and the returned value lets a caller restore the old one.
  TTextDialog previous = std::move(InstalledDialog());
  InstalledDialog() = std::move(dialog);
  return previous;
}

void TPrimitiveTextCreator::Execute(const TParamList& params) {
  const int viewMode = ViewModeParam(params);
  const TVertice center = VertexParam(params, "center", 0, 0, 0);
  TMaterial* material = MaterialParam(params);
  // The result is cleared first, so every early return leaves the tool with no result.
  AffectedIDs.Clear();

  TTextRequest request;
  // Only the presence of "text" matters here. An empty "text" still skips the dialog.
  if (params.Has("text")) {
    request.Text = params.GetString("text");
    request.Font.FontName = params.GetString("fontName", "DejaVu Sans");
    request.Font.ScaleY = params.GetInteger("fontHeight", 128);
    request.Font.ScaleX = params.GetInteger("fontWidth", 0);
    // A width of 0 or below is derived from the height. For example, height 128 and "Hi" gives 0.6
    // × 128 × 2 = 153.6, which rounds to 154.
    if (request.Font.ScaleX <= 0)
      request.Font.ScaleX = static_cast<int>(std::lround(0.6 * request.Font.ScaleY * CharacterCount(request.Text)));
    request.Font.Depth = params.GetInteger("fontDepth", 32);
    request.Font.Style = params.GetInteger("fontStyle", 0);
    request.Font.Quality = params.GetInteger("fontQuality", 0);
  } else if (!InstalledDialog() || !InstalledDialog()(request)) {
    return;  // cancelled, or no dialog to ask
  }

  // Font metrics and extrusion all come from request, whichever of the two paths filled it.
  auto text = std::make_unique<TText>(request.Text, request.Font, material, center, viewMode);
  // Returning here lets the unique_ptr free the empty text, so the scene gets nothing.
  if (text->Vertices.Count() == 0) return;  // nothing to show: no object
  AddCreated(std::move(text));
}

std::span<const TParamDeclaration> TPrimitiveTextCreator::Parameters() const { return kParameters; }

}  // namespace brixa
