#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

/// A choice of a session file as the file spells it, with the value that spelling stands for,
/// decoded once when the choice is set. The spelling is kept so that the file is written back
/// byte for byte; the engine reads Value(). Two choices are the same when they are spelled the
/// same, letter case counting.
template <typename TValue, std::string_view (*Spell)(TValue), std::optional<TValue> (*Decode)(std::string_view)>
class TStoredChoice {
public:
  TStoredChoice() = default;
  TStoredChoice(std::string text) : FText(std::move(text)), FValue(Decode(FText)) {}
  TStoredChoice(const char* text) : TStoredChoice(std::string(text)) {}
  /// Spelled as the system writes the value.
  TStoredChoice(TValue value) : FText(Spell(value)), FValue(value) {}

  const std::string& Text() const noexcept { return FText; }
  /// Nothing for an empty spelling or one that stands for no value.
  std::optional<TValue> Value() const noexcept { return FValue; }

  bool operator==(const TStoredChoice& other) const { return FText == other.FText; }

private:
  std::string FText;
  std::optional<TValue> FValue;
};
