#pragma once
// Scene objects with a mesh: the base classes, the mesh-maintenance operations
// that keep the element cross-references consistent, the parametric shapes and
// the bounding box.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "geometry/IntegerList.h"
#include "geometry/Mesh.h"

namespace brixa {

class TGenericPolygonList;
class TMaterial;
class TMaterialList;

// View modes: the plane the user drew in.
enum TViewMode : int { vmTop = 0, vmFront = 1, vmSide = 2 };

// Box over a vertex list, with the 32 points of the selection brackets drawn
// around an object: four per box corner (the corner and the points one sixth of
// the way along its three edges) on the box grown by 2 units on every side.
class TAxisAlignedBoundingBox {
 public:
  // Measures the given list (not owned); without one the box owns an empty list.
  explicit TAxisAlignedBoundingBox(const TVerticeList* vertices = nullptr);
  ~TAxisAlignedBoundingBox();

  TVertice Min;
  TVertice Max;
  std::array<TPoint3D, 32> Corners{};

  // Recomputes Min, Max ((0,0,0) both for no vertices) and the corners.
  void Update();
  const TVerticeList* Vertices() const { return FVertices; }

 private:
  std::unique_ptr<TVerticeList> FOwnList;
  const TVerticeList* FVertices;
};

enum TSnapMethod : std::uint8_t { smNone = 0, smVertex = 1, smCenter = 2, smLocation = 3 };

class TBasePrimitive {
 public:
  TBasePrimitive();
  virtual ~TBasePrimitive();
  TBasePrimitive(const TBasePrimitive&) = delete;
  TBasePrimitive& operator=(const TBasePrimitive&) = delete;

  std::string Name = "No Name";
  std::string Comments;
  std::string Tag;
  std::int32_t ID = -1;
  TPrimitiveType PrimitiveType = TPrimitiveType::ptUndefined;
  // The object's entry in the scene tree view (owned by the view).
  void* TreeNode = nullptr;
  std::int32_t GroupID = -1;

  // The mesh (owning, unique).
  TVerticeList Vertices{true, true};
  TEdgeList Edges{true, true};
  TPolygonList Polygons{true, true};
  // Sub-object selection and the elements under the pointer (not owning, unique).
  TVerticeList SelectedVertices{false, true};
  TEdgeList SelectedEdges{false, true};
  TPolygonList SelectedPolygons{false, true};
  TVerticeList HighlightedVertices{false, true};
  TEdgeList HighlightedEdges{false, true};
  TPolygonList HighlightedPolygons{false, true};
  // How many elements each selection step added (stepwise undo of grow-selection).
  TIntegerList VertexSelectionSteps;
  TIntegerList EdgeSelectionSteps;
  TIntegerList PolygonSelectionSteps;

  TAxisAlignedBoundingBox BoundingBox{&Vertices};
  std::int32_t SkeletonID = -1;
  bool Visible = true;
  bool Frozen = false;
  bool AutoUV = true;
  std::uint8_t SnapMethod = smCenter;
  bool FreeForm = false;
  bool Changed = true;
  bool CenterDirty = true;
  bool HasGeometry = true;
  std::function<void(TBasePrimitive*)> OnChange;
  int PickVertexCursor = 0;
  int PickPolygonCursor = 0;
  int PickEdgeCursor = 0;
  // Scratch positions for the transform gizmo and for tools.
  TVertice GizmoPosition;
  TVertice ToolPosition;

  // The centre of the bounding box (cached until the object changes).
  virtual TVertice* GetCenter();
  // An empty object of the same class (the virtual constructor).
  virtual std::unique_ptr<TBasePrimitive> CreateNew() const;
  virtual void Assign(const TBasePrimitive& source);
  virtual bool IsEnclosedBy(const TVertice& c1, const TVertice& c2) const;

  // --- Mesh maintenance ---
  void AddVertex(TVertice* v);
  void AddPolygonVertex(TPolygon* polygon, TVertice* v);
  // Takes ownership; generates coordinates first when the polygon has none.
  int AddPolygon(TPolygon* polygon);
  // Corners are merged with existing vertices within 0.001. A triangle whose
  // corners merge into fewer than three vertices is not added (-1).
  int AddTriangle(std::unique_ptr<TVertice> a, std::unique_ptr<TVertice> b, std::unique_ptr<TVertice> c,
                  TMaterial* material);
  TEdge* FindEdge(const TVertice* v, const TVertice* w) const;
  TEdge* GetOrCreateEdge(TVertice* v, TVertice* w);
  void LinkEdge(TPolygon* polygon, TEdge* edge);
  void UnlinkEdge(TEdge* edge, TPolygon* polygon);
  void DeleteEdge(TEdge* edge);
  void DeletePolygon(TPolygon* polygon);
  // Deletes many polygons at once (one pass over the mesh lists).
  void DeletePolygons(const std::vector<TPolygon*>& polygons);
  void DeleteVertex(TVertice* v);
  void MergeVertex(TVertice* oldVertex, TVertice* newVertex);
  // Splits edge at v (added to the mesh when new); the two new edges are returned.
  void SplitEdge(TEdge* edge, TVertice* v, TEdge*& newEdge1, TEdge*& newEdge2);
  void InsertVertexBetween(TPolygon* polygon, TVertice* a, TVertice* v, TVertice* b);
  void RemoveCornerFromPolygon(TPolygon* polygon, TVertice* v);
  void ReplaceCorner(TPolygon* polygon, TVertice* oldVertex, TVertice* newVertex);
  void ClearMesh();
  // Deferred removal, for operations that remove many elements one by one:
  // while at least one Begin is open, vertices, edges and polygons that leave
  // the mesh are unlinked from the other elements and from the selection and
  // highlight lists at once, but stay (allocated) in Vertices, Edges and
  // Polygons until the matching End removes and frees them all in one pass per
  // list. In between, those lists and their counts still include the removed
  // elements: call Update and read the lists only after End.
  void BeginDeferredRemoval();
  void EndDeferredRemoval();
  TPolygon* FindPolygonWithVertices(const TVerticeList& list) const;
  TEdge* EdgeBefore(TPolygon* polygon, TVertice* v) const;
  TEdge* EdgeAfter(TPolygon* polygon, TVertice* v) const;
  void GetAdjacentPolygons(TPolygon* polygon, TPolygonList& out, bool selectedOnly) const;
  void GetCoplanarAdjacent(TPolygon* polygon, TPolygonList& out, bool selectedOnly) const;
  void GetOpenCorners(TPolygon* polygon, TVerticeList& out) const;
  static void GetVerticesOfPolygons(const TPolygonList& polygons, TVerticeList& out);
  static void GetEdgesOfPolygons(const TPolygonList& polygons, TEdgeList& out);
  // Every edge ending at one of the vertices.
  static void GetEdgesAtCorners(const TVerticeList& vertices, TEdgeList& out);
  static void SharedEdges(const TPolygon* a, const TPolygon* b, TEdgeList& out);
  static void SharedVertices(const TPolygon* a, const TPolygon* b, TVerticeList& out);
  // True when every corner of the polygon is in the list.
  static bool VerticesInList(const TPolygon* polygon, const TVerticeList& list);
  // New non-owning list of the distinct materials of the polygons (parents instead of derived ones).
  std::unique_ptr<TMaterialList> UsedMaterials(bool parentsOnly) const;
  void StoreBasePositions();

  // --- Object operations ---
  void Update(bool changed);
  double SizeX() const { return BoundingBox.Max.X - BoundingBox.Min.X; }
  double SizeY() const { return BoundingBox.Max.Y - BoundingBox.Min.Y; }
  double SizeZ() const { return BoundingBox.Max.Z - BoundingBox.Min.Z; }
  void SetVisible(bool value);
  void SetFrozen(bool value);
  void Deselect();
  void RegenerateUVs(bool selectedOnly, bool normalize);
  // A copy for cloning and pasting: Assign semantics (no identifier, group,
  // skeleton or comments).
  std::unique_ptr<TBasePrimitive> Clone() const;
  // A full copy that keeps every stored field, the identifier included: what
  // undo snapshots are made of.
  std::unique_ptr<TBasePrimitive> Snapshot() const;
  // Copies the stored fields that Assign leaves out. Classes whose Assign
  // skips more (paths) extend it.
  virtual void CopyStoredFields(const TBasePrimitive& source);
  // Stores the mesh in flat arrays (positions, corner indices, coordinates,
  // tags, selections) and frees the element graph: a tenth of the memory, for
  // copies kept in the undo history. Such an object is only read by Assign
  // (and so by Clone and Snapshot), which rebuild a live mesh from it.
  void Compact();
  bool IsCompact() const { return FCompact != nullptr; }
  void ResizeTo(const TVertice& size);
  bool PickPolygon(const TRay& ray, float& t, TPolygon*& polygon) const;
  void ToGenericPolygons(TGenericPolygonList& list) const;
  void FromGenericPolygons(const TGenericPolygonList& list);
  void ComputeSmoothNormals(double angle);

 protected:
  // Appends a new vertex at (x, y, z) to the mesh.
  TVertice* NewVertex(double x, double y, double z);
  // AddPolygonVertex for a vertex known to be in the mesh.
  void LinkCorner(TPolygon* polygon, TVertice* v);
  // A new polygon over the corners (vertices of the mesh), added to the mesh.
  TPolygon* NewPolygon(TMaterial* material, std::initializer_list<TVertice*> corners);
  TPolygon* NewPolygon(TMaterial* material, const std::vector<TVertice*>& corners);
  void FlipAllPolygons();
  // AddPolygon for a polygon that is certainly not in the mesh yet.
  int AppendNewPolygon(TPolygon* polygon);

 private:
  // Makes the polygon's sides match its corners: side i joins corner i and i+1.
  void RelinkPolygonEdges(TPolygon* polygon);
  // Removes and frees a vertex that lost its last edge (unless it is being worked on).
  void ReleaseVertex(TVertice* v);
  void ForgetEdge(TEdge* edge);
  void ForgetPolygon(TPolygon* polygon);

  struct TCompactMesh;
  void AssignCompactMesh(const TCompactMesh& mesh);
  // Position of each polygon of a selection within it.
  static std::unordered_map<const TPolygon*, std::size_t> SelectionSlots(const TPolygonList& selection);
  // Selects the edge between v1 and v2 (when there is one), running from v1 to v2.
  void AddSelectedEdge(TVertice* v1, TVertice* v2);

  std::unique_ptr<TVertice> FCenterPoint;
  std::shared_ptr<const TCompactMesh> FCompact;
  // Vertices that an operation still works on and that must not be freed yet.
  std::unordered_set<TVertice*> FKeepAlive;
  // Deferred removal: open Begin calls and the elements waiting for End.
  int FDeferDepth = 0;
  std::vector<TVertice*> FPendingVertices;
  std::vector<TEdge*> FPendingEdges;
  std::vector<TPolygon*> FPendingPolygons;
};

// Opens a deferred removal on an object for the lifetime of the scope.
class TDeferredRemoval {
 public:
  explicit TDeferredRemoval(TBasePrimitive& object) : FObject(object) { FObject.BeginDeferredRemoval(); }
  ~TDeferredRemoval() { FObject.EndDeferredRemoval(); }
  TDeferredRemoval(const TDeferredRemoval&) = delete;
  TDeferredRemoval& operator=(const TDeferredRemoval&) = delete;

 private:
  TBasePrimitive& FObject;
};

// An object with a mesh and its own shadow switches.
class TPrimitive : public TBasePrimitive {
 public:
  TPrimitive() = default;
  bool OverrideMaterial = false;
  bool CastShadows = true;
  bool ReceiveShadows = true;
  // The ray tracer renders the object as an exact sphere.
  bool TrueSphere = false;

  std::unique_ptr<TBasePrimitive> CreateNew() const override;
  void Assign(const TBasePrimitive& source) override;
};

// --- Shapes ------------------------------------------------------------------------

class TRectangle : public TPrimitive {
 public:
  TRectangle();
  TRectangle(const TVertice& start, bool doubleSided, TMaterial* material, int viewMode, const TVertice& end);
  std::unique_ptr<TBasePrimitive> CreateNew() const override;
};

class TCube : public TPrimitive {
 public:
  TCube();
  TCube(int viewMode, TMaterial* material, int divX, int divY, int divZ, const TVertice& start, const TVertice& end);
  std::unique_ptr<TBasePrimitive> CreateNew() const override;
};

class TPyramid : public TPrimitive {
 public:
  TPyramid();
  TPyramid(const TVertice& start, TMaterial* material, int viewMode, double height, const TVertice& end);
  std::unique_ptr<TBasePrimitive> CreateNew() const override;
};

class TCylinder : public TPrimitive {
 public:
  TCylinder();
  TCylinder(const TVertice& centre, int viewMode, int heightSegments, int sides, double height, double radius,
            TMaterial* material);
  std::unique_ptr<TBasePrimitive> CreateNew() const override;
  void Assign(const TBasePrimitive& source) override;
  // Scales about the centre to the radius |v| (at least 1) on the chosen axes (bit 0 x, 1 y, 2 z).
  void SetRadius(const TVertice& v, int axes = 7);
  double Radius = 1;
};

class TEllipse : public TPrimitive {
 public:
  TEllipse();
  TEllipse(const TVertice& centre, int viewMode, int sides, double radius, TMaterial* material);
  std::unique_ptr<TBasePrimitive> CreateNew() const override;
  void Assign(const TBasePrimitive& source) override;
  double Radius = 1;
};

class TSphere : public TPrimitive {
 public:
  TSphere();
  // Geodesic sphere of 80, 320 or 1280 faces (any other count gives 80).
  TSphere(const TVertice& centre, TMaterial* material, int faces);
  // Latitude-longitude sphere.
  TSphere(const TVertice& centre, int viewMode, int segments, TMaterial* material);
  std::unique_ptr<TBasePrimitive> CreateNew() const override;
  void Assign(const TBasePrimitive& source) override;
  void SetRadius(const TVertice& v);
  // Rotates about the centre; centre and angles are rounded to integers first.
  void Rotate(double ax, double ay, double az);
  double Radius = 1;
  TIntegerList SplitFaces;
};

class TTorus : public TPrimitive {
 public:
  TTorus();
  TTorus(const TVertice& centre, int viewMode, TMaterial* material, int tubeSides, int ringSegments, double tubeRadius,
         double ringRadius);
  std::unique_ptr<TBasePrimitive> CreateNew() const override;
  void Assign(const TBasePrimitive& source) override;
  void SetSize(const TVertice& v);
  double Scale = 1;
  double RingRadius = 1;
  double TubeRadius = 1;
};

class TGrid : public TPrimitive {
 public:
  TGrid();
  TGrid(int cellsU, int cellsV, const TVertice& start, const TVertice& end, int viewMode, TMaterial* material);
  std::unique_ptr<TBasePrimitive> CreateNew() const override;
};

class TUserDefined : public TPrimitive {
 public:
  TUserDefined();
  std::unique_ptr<TBasePrimitive> CreateNew() const override;
};

class TGizmo : public TPrimitive {
 public:
  TGizmo();
  ~TGizmo() override;
  std::unique_ptr<TBasePrimitive> CreateNew() const override;
  // The material of the nearest polygon hit (it identifies the handle), or nullptr.
  TMaterial* PickHandle(const TRay& ray) const;
  std::unique_ptr<TMaterialList> HandleMaterials;
};

// Font description of a text object.
struct TFontInfo {
  std::string FontName = "DejaVu Sans";
  // Width and height of the whole text in units.
  int ScaleX = 128;
  int ScaleY = 32;
  // Bit 0 bold, bit 1 italic.
  int Style = 0;
  // Extrusion depth in units, 0 for flat text.
  int Depth = 8;
  // 0..3: "Low", "Medium", "High", "Perfect".
  int Quality = 1;
};

class TText : public TPrimitive {
 public:
  TText();
  // Builds the glyph solids; a failure is shown as a message and leaves no polygons.
  TText(const std::string& text, const TFontInfo& font, TMaterial* material, const TVertice& position, int viewMode);
  std::unique_ptr<TBasePrimitive> CreateNew() const override;
  void Assign(const TBasePrimitive& source) override;
  TFontInfo Font;
  std::string Text;
  TMaterial* TextMaterial = nullptr;
  TVertice Position;
};

class TPolyLine : public TPrimitive {
 public:
  TPolyLine();
  TPolyLine(const TVertice& firstPoint, int step, bool snap, TMaterial* material);
  ~TPolyLine() override;
  std::unique_ptr<TBasePrimitive> CreateNew() const override;
  void AddPoint(bool snap, int step);
  void MoveCurrentPoint(const TVertice& v);
  // Closes the outline: mode 0 ear triangles, 1 convex pieces, 2 the outline as it is.
  void Finish(bool snap, int step, int mode);

  bool Building = false;
  // The rubber-band corner and the last fixed corner (corners of Outline).
  TVertice* CurrentPoint = nullptr;
  TVertice* LastPoint = nullptr;
  TPolygon* Outline = nullptr;

 private:
  bool FOutlineAdded = false;
};

// A picture on a quadrilateral, drawn behind the scene as a modelling reference.
class TBackground : public TPrimitive {
 public:
  TBackground();
  // The material holds the picture as its only texture layer; width and height are in pixels.
  TBackground(std::unique_ptr<TMaterial> material, int pictureWidth, int pictureHeight, int orientation);
  ~TBackground() override;
  std::unique_ptr<TBasePrimitive> CreateNew() const override;
  std::unique_ptr<TMaterial> BackgroundMaterial;
  std::uint8_t Orientation = 0;
};

// Sort comparators of scene objects by their centres (-1, 0, 1): along X
// descending, along Y and Z ascending.
int ComparePrimitivesX(TBasePrimitive* a, TBasePrimitive* b);
int ComparePrimitivesY(TBasePrimitive* a, TBasePrimitive* b);
int ComparePrimitivesZ(TBasePrimitive* a, TBasePrimitive* b);

}  // namespace brixa
