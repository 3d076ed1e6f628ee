// Per-cell grids: one flat allocation with a row pointer per cell row, indexed grid[row][column].
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "util/CacheLineAllocator.h"

template <class T>
class CellGrid {
 public:
  // Sizes the grid to width x height cells, every cell set to fill. The only allocation of the grid;
  // it starts on a cache line, so rows whose width is a multiple of 64 bytes do too.
  void allocate(int width, int height, T fill = T()) {
    cells_.assign(size_t(width) * size_t(height), fill);
    rows_.resize(size_t(height));
    for (int y = 0; y < height; ++y) rows_[size_t(y)] = cells_.data() + size_t(y) * size_t(width);
    width_ = width;
  }
  void release() {
    tn::CacheLineVector<T>().swap(cells_);
    std::vector<T*>().swap(rows_);
    width_ = 0;
  }
  void fill(T value) {
    for (T& cell : cells_) cell = value;
  }

  T* operator[](int row) { return rows_[size_t(row)]; }
  const T* operator[](int row) const { return rows_[size_t(row)]; }
  T* data() { return cells_.data(); }
  const T* data() const { return cells_.data(); }
  size_t size() const { return cells_.size(); }
  bool empty() const { return cells_.empty(); }
  int width() const { return width_; }
  int height() const { return int(rows_.size()); }

 private:
  tn::CacheLineVector<T> cells_;
  std::vector<T*> rows_;
  int width_ = 0;
};

// Row pointers into a cell layer that someone else owns (the Map's cell kind and wet flags).
template <class T>
class CellRows {
 public:
  void link(T* cells, int width, int height) {
    rows_.resize(size_t(height));
    for (int y = 0; y < height; ++y) rows_[size_t(y)] = cells + size_t(y) * size_t(width);
  }
  void unlink() { std::vector<T*>().swap(rows_); }
  T* operator[](int row) const { return rows_[size_t(row)]; }
  bool linked() const { return !rows_.empty(); }

 private:
  std::vector<T*> rows_;
};
