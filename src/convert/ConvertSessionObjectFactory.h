#pragma once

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

/// Turns convert types and item types into the option models of a task. The sets, maps,
/// choices and containers ask the published factory for every inner model they hold.
class TConvertSessionObjectFactory {
public:
  virtual ~TConvertSessionObjectFactory() = default;

  /// Each raises naming the item type when it has no model for it.
  virtual std::unique_ptr<TSourceOptions> NewSourceOptions(const std::string& itemType) const = 0;
  virtual std::unique_ptr<TSourceSetChoiceOptions> NewSourceSetChoiceOptions(const std::string& itemType) const = 0;
  virtual std::unique_ptr<TDestOptions> NewDestOptions(const std::string& itemType) const = 0;
  virtual std::unique_ptr<TDestSetContainOptions> NewDestSetContainOptions(const std::string& itemType) const = 0;
  /// The column options of an N-to-N map for the set item type of either side.
  virtual std::unique_ptr<TItemMapSourceColumnOptions>
  NewItemMapSourceColumnOptions(const std::string& sourceType) const = 0;
  virtual std::unique_ptr<TItemMapDestColumnOptions> NewItemMapDestColumnOptions(const std::string& destType) const = 0;

  /// One item for a one-to-one task, else a set of the stripped source type ("SetTypeNTo1" or
  /// "SetTypeNToN"); raises naming the options for any other shape.
  std::unique_ptr<TSourceSetOptions> NewSourceSetOptions(const TConvertTypeOptions& options) const;
  /// One item for one-to-one and N-to-1 tasks, a set of the stripped destination type for N-to-N.
  std::unique_ptr<TDestSetOptions> NewDestSetOptions(const TConvertTypeOptions& options) const;
  std::unique_ptr<TItemMapOptions> NewItemMapOptions(const TConvertTypeOptions& options) const;
};

/// The factory of database-to-database tasks: tables and queries.
class TDBToDBSessionObjectFactory : public TConvertSessionObjectFactory {
public:
  /// "Table" or "Query".
  std::unique_ptr<TSourceOptions> NewSourceOptions(const std::string& itemType) const override;
  /// "Table": the chosen tables of a schema.
  std::unique_ptr<TSourceSetChoiceOptions> NewSourceSetChoiceOptions(const std::string& itemType) const override;
  /// "Table".
  std::unique_ptr<TDestOptions> NewDestOptions(const std::string& itemType) const override;
  /// "Table": the destination schema.
  std::unique_ptr<TDestSetContainOptions> NewDestSetContainOptions(const std::string& itemType) const override;
  /// "TableSet": the chosen tables.
  std::unique_ptr<TItemMapSourceColumnOptions>
  NewItemMapSourceColumnOptions(const std::string& sourceType) const override;
  /// "TableSet": the tables of the destination schema.
  std::unique_ptr<TItemMapDestColumnOptions> NewItemMapDestColumnOptions(const std::string& destType) const override;
};

/// The factory the application object published (not owned); null before it does.
extern TConvertSessionObjectFactory* CurrentSessionObjectFactory;
/// CurrentSessionObjectFactory; raises when none is published.
TConvertSessionObjectFactory& PublishedSessionObjectFactory();
