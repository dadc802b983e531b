#include "platform/dac/Params.h"

#include "platform/rtl/Exception.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace dac {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
           return lower(x) == lower(y);
         });
}

} // namespace

void Param::Clear() {
  const std::size_t end = std::min(filledEnd_, elements_.size());
  for (std::size_t i = 0; i < end; ++i) elements_[i].SetNull();
  filledEnd_ = 0;
}

void Param::DropFirst(std::size_t count) {
  // Only the elements handed out can hold a value; those after them stay NULL where they are.
  const std::size_t end = std::min(filledEnd_, elements_.size());
  count = std::min(count, end);
  const auto begin = elements_.begin();
  std::rotate(begin, begin + static_cast<std::ptrdiff_t>(count), begin + static_cast<std::ptrdiff_t>(end));
  for (std::size_t i = end - count; i < end; ++i) elements_[i].SetNull();
  filledEnd_ = end - count;
}

void Param::RaiseOutOfRange(std::size_t element) const {
  throw rtl::EDatabaseError("Parameter " + name_ + ": element " + std::to_string(element) + " is out of range");
}

void Param::Resize(std::size_t elements) {
  elements_.resize(std::max<std::size_t>(elements, 1));
  Clear();
}

void Param::Grow(std::vector<Value>& room, std::size_t elements) {
  if (room.capacity() > elements_.capacity()) {
    room.assign(std::make_move_iterator(elements_.begin()), std::make_move_iterator(elements_.end()));
    elements_.swap(room);
  }
  if (elements > elements_.size()) elements_.resize(elements);
}

Param& Params::operator[](std::size_t index) { return items_.at(index); }
const Param& Params::operator[](std::size_t index) const { return items_.at(index); }

int Params::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (SameName(items_[i].Name(), name)) return static_cast<int>(i);
  return -1;
}

Param* Params::Find(std::string_view name) {
  const int index = IndexOf(name);
  return index < 0 ? nullptr : &items_[static_cast<std::size_t>(index)];
}

Param& Params::ByName(std::string_view name) {
  if (Param* param = Find(name)) return *param;
  throw rtl::EDatabaseError("Parameter '" + std::string(name) + "' not found");
}

void Params::Assign(const std::vector<std::string>& names) {
  // The same names again leave the list as it is, so references to its parameters stay valid.
  const bool same = names.size() == items_.size() &&
                    std::equal(names.begin(), names.end(), items_.begin(),
                               [](const std::string& name, const Param& param) { return name == param.Name(); });
  if (same) return;
  std::vector<Param> items;
  items.reserve(names.size());
  for (const auto& name : names) {
    if (Param* old = Find(name))
      items.push_back(std::move(*old));
    else
      items.emplace_back(name);
  }
  items_ = std::move(items);
}

void Params::Resize(std::size_t elements) {
  for (auto& param : items_) param.Resize(elements);
}

void Params::Clear() {
  for (auto& param : items_) param.Clear();
}

void Params::DropFirst(std::size_t count) {
  for (auto& param : items_) param.DropFirst(count);
}

void Params::Grow(std::size_t elements, std::size_t room) {
  // Every new array is made before any old one is given back, so that the arrays lie one after
  // another at one distance, as when they were first made. Filling a row steps through them at
  // that distance, which the processor's prefetch follows; arrays scattered into the holes the
  // old ones leave cost a cache miss per value, about an eighth of a wide table's client time.
  room = std::max(room, elements);
  std::vector<std::vector<Value>> rooms(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Capacity() < room) rooms[i].reserve(room);
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i].Grow(rooms[i], elements);
}

} // namespace dac
