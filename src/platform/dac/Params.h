#pragma once

#include "platform/dac/FieldType.h"
#include "platform/dac/Value.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dac {

/// A named parameter of a statement. It holds one value, or one value per element when
/// the statement is executed as an array; element 0 is the single value.
class Param {
public:
  explicit Param(std::string name) : name_(std::move(name)), elements_(1) {}

  const std::string& Name() const { return name_; }
  /// The type a NULL of this parameter has (a typed NULL); values carry their own kind.
  FieldType DataType() const { return dataType_; }
  void SetDataType(FieldType type) { dataType_ = type; }

  void SetString(std::string_view value, std::size_t element = 0) { At(element).SetText(value); }
  void SetInt64(std::int64_t value, std::size_t element = 0) { At(element).SetInt64(value); }
  void SetFloat(double value, std::size_t element = 0) { At(element).SetFloat(value); }
  void SetBoolean(bool value, std::size_t element = 0) { At(element).SetBoolean(value); }
  /// Sent as text in the form the parameter's DataType reads (a date, a time or both).
  void SetDateTime(double value, std::size_t element = 0) { At(element).SetDateTime(value, dataType_); }
  /// A large object loaded from bytes, bound as binary data.
  void SetBlob(std::string_view bytes, std::size_t element = 0) { At(element).SetBytes(bytes); }
  void SetNull(std::size_t element = 0) { At(element).SetNull(); }
  /// Every element becomes NULL.
  void Clear();
  /// Forgets the first count elements: the others move to the front, in order, and as many NULL
  /// elements follow them.
  void DropFirst(std::size_t count);

  bool IsNull(std::size_t element = 0) const { return Element(element).IsNull(); }
  const Value& Element(std::size_t element) const {
    if (element >= elements_.size()) RaiseOutOfRange(element);
    return elements_[element];
  }
  /// The element itself, to be filled in place.
  Value& Element(std::size_t element) { return At(element); }
  std::size_t ElementCount() const { return elements_.size(); }
  /// Elements the parameter holds room for.
  std::size_t Capacity() const { return elements_.capacity(); }
  void Resize(std::size_t elements);
  /// Holds at least elements elements; those there keep their values. They move into room, reserved
  /// by the caller, when it is larger than their own, and room gets the old array for the caller
  /// to free.
  void Grow(std::vector<Value>& room, std::size_t elements);

private:
  Value& At(std::size_t element) {
    Value& value = const_cast<Value&>(std::as_const(*this).Element(element));
    filledEnd_ = std::max(filledEnd_, element + 1);
    return value;
  }
  [[noreturn]] void RaiseOutOfRange(std::size_t element) const;

  std::string name_;
  FieldType dataType_ = FieldType::ftUnknown;
  std::vector<Value> elements_;
  /// Every element from here on is NULL: only elements handed out for filling can hold a value,
  /// so clearing a large array after a few rows costs those rows, not the array.
  std::size_t filledEnd_ = 0;
};

/// The parameters of a statement in the order of their first appearance. Names are matched
/// ignoring ASCII letter case, as the statement texts write them freely.
class Params {
public:
  std::size_t Count() const { return items_.size(); }
  Param& operator[](std::size_t index);
  const Param& operator[](std::size_t index) const;
  /// Raises EDatabaseError naming the parameter when there is none of that name.
  Param& ByName(std::string_view name);
  Param* Find(std::string_view name);
  int IndexOf(std::string_view name) const;

  /// Rebuilds the list for new names, keeping the values of names that stay.
  void Assign(const std::vector<std::string>& names);
  void Resize(std::size_t elements);
  void Clear();
  /// Param::DropFirst of every parameter.
  void DropFirst(std::size_t count);
  /// Makes every parameter hold at least elements elements, with room for at least room elements;
  /// those there keep their values.
  void Grow(std::size_t elements, std::size_t room = 0);

private:
  std::vector<Param> items_;
};

} // namespace dac
