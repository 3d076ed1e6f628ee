// Sequential little-endian writing and reading of the water-state blob and its member sections.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// The largest magnitude of any number a sound world stores (times, amounts, positions, rates): far
// beyond what a world reaches, far below where its arithmetic overflows or its conversions to integers
// lose their meaning. The reader refuses more; the writer never writes more.
inline constexpr double kLargestStoredMagnitude = 1e15;

// True when a stored number may be read back: finite and within the magnitude.
template <class T>
bool IsStorableNumber(T value) {
  return std::isfinite(value) && std::fabs(double(value)) <= kLargestStoredMagnitude;
}

class BlobWriter {
 public:
  // Storable: what the world writes. AsGiven: bytes made on purpose, damaged ones among them (tests).
  enum class Numbers { Storable, AsGiven };
  explicit BlobWriter(std::vector<uint8_t>& out, Numbers numbers = Numbers::Storable) : out_(out), numbers_(numbers) {}

  // A number the reader would refuse (not finite, beyond the magnitude) is written as 0 and counted:
  // one broken value must not make the whole saved world unloadable.
  template <class T>
  void put(T value) {
    static_assert(std::is_arithmetic_v<T>);
    if constexpr (std::is_floating_point_v<T>) {
      if (numbers_ == Numbers::Storable && !IsStorableNumber(value)) {
        noteReplaced(double(value));
        value = T(0);
      }
    }
    const size_t at = out_.size();
    out_.resize(at + sizeof(T));
    std::memcpy(out_.data() + at, &value, sizeof(T));
  }

  // A value the reader would refuse is written as the replacement the reader takes, and counted, so a
  // world that reached it still saves a file that loads.
  template <class T>
  void putLoadable(T value, bool loadable, T replacement) {
    if (!loadable && numbers_ == Numbers::Storable) {
      noteReplaced(double(value));
      value = replacement;
    }
    put(value);
  }

  // Water of a store: written as putLoadable does and added up as written, so the baseline can follow
  // what the file holds when a store's water had to be replaced.
  template <class T>
  void putWater(T value, bool loadable, T replacement = T(0)) {
    const bool ok = (loadable && IsStorableNumber(value)) || numbers_ == Numbers::AsGiven;
    if (!ok) waterReplaced_ = true;
    putLoadable(value, ok, replacement);
    storedWater_ += double(ok ? value : replacement);
  }

  // Overwrites a value written before (at the byte offset that size() gave), uncounted and unchecked.
  template <class T>
  void overwrite(size_t at, T value) {
    static_assert(std::is_arithmetic_v<T>);
    std::memcpy(out_.data() + at, &value, sizeof(T));
  }

  // Names the values written next, so that a replaced one can be named in the log.
  void field(const char* name) { field_ = name; }

  size_t size() const { return out_.size(); }
  // Writes numbers as given, damaged ones among them (bytes made on purpose in tests).
  bool writesAsGiven() const { return numbers_ == Numbers::AsGiven; }
  int replaced() const { return replaced_; }
  // The field and the value as the world held it of the first value replaced.
  const char* firstReplacedField() const { return firstReplacedField_; }
  double firstReplacedValue() const { return firstReplacedValue_; }
  bool waterReplaced() const { return waterReplaced_; }
  double storedWater() const { return storedWater_; }

 private:
  void noteReplaced(double value) {
    if (replaced_++ > 0) return;
    firstReplacedField_ = field_;
    firstReplacedValue_ = value;
  }

  std::vector<uint8_t>& out_;
  Numbers numbers_;
  const char* field_ = "unnamed";
  const char* firstReplacedField_ = "";
  double firstReplacedValue_ = 0.0;
  int replaced_ = 0;
  bool waterReplaced_ = false;
  double storedWater_ = 0.0;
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

  // A number a sound world can hold: finite and within the stored magnitude.
  template <class T>
  bool getFinite(T& value) {
    static_assert(std::is_floating_point_v<T>);
    if (!get(value)) return false;
    if (!IsStorableNumber(value)) failed_ = true;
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
