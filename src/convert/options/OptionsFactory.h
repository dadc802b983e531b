#pragma once

#include "db/DBSides.h"

#include <memory>
#include <string>

class TConvertTypeOptions;
class TDestOptions;
class TDestSetContainOptions;
class TDestSetOptions;
class TItemMapDestColumnOptions;
class TItemMapOptions;
class TItemMapSourceColumnOptions;
class TSourceOptions;
class TSourceSetChoiceOptions;
class TSourceSetOptions;

/// Makes the inner option models of a task from its item types and its shape, working on the
/// database sides it was given. The sets, maps, choices and containers ask it for every model
/// they hold; the session factory above them implements it.
class TOptionsFactory {
public:
  explicit TOptionsFactory(const TDBSides& sides) : FDBSides(sides) {}
  virtual ~TOptionsFactory() = default;

  /// The sides the models it makes read from and write to.
  const TDBSides& DBSides() const noexcept { return FDBSides; }

  /// Each raises naming the item type when it has no model for it.
  virtual std::unique_ptr<TSourceOptions> NewSourceOptions(const std::string& itemType) const = 0;
  virtual std::unique_ptr<TSourceSetChoiceOptions> NewSourceSetChoiceOptions(const std::string& itemType) const = 0;
  virtual std::unique_ptr<TDestOptions> NewDestOptions(const std::string& itemType) const = 0;
  virtual std::unique_ptr<TDestSetContainOptions> NewDestSetContainOptions(const std::string& itemType) const = 0;
  /// The column options of an N-to-N map for the set item type of either side.
  virtual std::unique_ptr<TItemMapSourceColumnOptions>
  NewItemMapSourceColumnOptions(const std::string& sourceType) const = 0;
  virtual std::unique_ptr<TItemMapDestColumnOptions> NewItemMapDestColumnOptions(const std::string& destType) const = 0;

  /// The source set, destination set and item map of a task of the shape the options give.
  virtual std::unique_ptr<TSourceSetOptions> NewSourceSetOptions(const TConvertTypeOptions& options) const = 0;
  virtual std::unique_ptr<TDestSetOptions> NewDestSetOptions(const TConvertTypeOptions& options) const = 0;
  virtual std::unique_ptr<TItemMapOptions> NewItemMapOptions(const TConvertTypeOptions& options) const = 0;

private:
  TDBSides FDBSides;
};
