// Sequential little-endian writing and reading of the water-state blob and its member sections.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

class BlobWriter {
 public:
  explicit BlobWriter(std::vector<uint8_t>& out) : out_(out) {}

  template <class T>
  void put(T value) {
    static_assert(std::is_arithmetic_v<T>);
    const size_t at = out_.size();
    out_.resize(at + sizeof(T));
    std::memcpy(out_.data() + at, &value, sizeof(T));
  }

 private:
  std::vector<uint8_t>& out_;
};

// Reads fail (and keep failing) once a value would run past the end.
class BlobReader {
 public:
  BlobReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit BlobReader(const std::vector<uint8_t>& blob) : BlobReader(blob.data(), blob.size()) {}

  template <class T>
  bool get(T& value) {
    static_assert(std::is_arithmetic_v<T>);
    if (failed_ || size_ - pos_ < sizeof(T)) {
      failed_ = true;
      return false;
    }
    std::memcpy(&value, data_ + pos_, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }

  // A double that must be a finite number.
  bool getFinite(double& value) {
    if (!get(value)) return false;
    if (!std::isfinite(value)) failed_ = true;
    return !failed_;
  }

  // A count read as signed 32 bits: fails when negative or when count records of recordSize bytes
  // cannot fit into what is left.
  bool getCount(int32_t& count, size_t recordSize) {
    if (!get(count)) return false;
    if (count < 0 || (recordSize > 0 && size_t(count) > remaining() / recordSize)) failed_ = true;
    return !failed_;
  }

  size_t remaining() const { return size_ - pos_; }
  bool atEnd() const { return pos_ == size_; }
  bool failed() const { return failed_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool failed_ = false;
};
