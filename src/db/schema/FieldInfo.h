#pragma once

#include <string>

/// The settings of the column a table creator is writing.
struct TFieldInfo {
  std::string Name;
  std::string FieldType;
  bool NotNull = false;
  bool PrimaryKey = false;
  bool AutoIncrement = false;
  /// Whether the column has a default; DefaultValue may then be the empty text.
  bool HasDefault = false;
  std::string DefaultValue;
  /// DefaultValue is an expression the server computes, not a literal.
  bool DefaultIsExpression = false;
};
