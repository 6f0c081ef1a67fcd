// The textured triangle mesh that covers one rectangle with a nine-patch:
// each window with a nine-patch background keeps one. The screen moves the
// vertices to back-buffer pixels in place when it draws them, so every draw
// builds the mesh again (its storage is kept).
#pragma once

#include <cstdint>
#include <vector>

#include "gui/NinePatchRect.h"
#include "render/CRenderer.h"

class CScreen;

class NinePatchDrawState {
 public:
  // Tile counts beyond this many cells make the mesh stretch instead (the
  // direction with more tiles first), so no rectangle asks for more memory.
  static constexpr int64_t kMaxCells = 16384;

  explicit NinePatchDrawState(NinePatchRect* ninePatch);

  // The nine-patch over the rectangle from (x1, y1) to (x2, y2) in vertex
  // coordinates, tinted; nothing when the nine-patch or its image is gone.
  void Draw(CScreen* screen, int x1, int y1, int x2, int y2, uint32_t tint);
  // Builds the mesh of that rectangle; nothing when the nine-patch is gone.
  void Build(int x1, int y1, int x2, int y2);

  NinePatchRect* GetNinePatch() const { return m_NinePatch.Get(); }
  const std::vector<SVertex>& GetVertices() const { return m_Vertices; }
  int GetVertexCount() const { return m_VertexCount; }
  int GetTriangleCount() const { return m_TriangleCount; }
  int GetColumns() const { return m_Columns; }
  int GetRows() const { return m_Rows; }

 private:
  NinePatchRectRef m_NinePatch;
  std::vector<SVertex> m_Vertices;
  int m_VertexCount = 0;
  int m_TriangleCount = 0;
  int m_Columns = 0;
  int m_Rows = 0;
};
