#pragma once

#include "convert/task/TaskSession.h"

#include <memory>
#include <string>
#include <vector>

class TConvertItem;
class TConvertMiscOptions;
class TConvertRowsSelectOptions;
class TConvertTypeOptions;
class TDataConvertModel;
class TDestSetOptions;
class TItemMapOptions;
class TOptionsFactory;
class TSourceSetOptions;

/// The task session of a conversion: its six option models, written into one section of one
/// INI file and read back in this order, and the convert item each item of a run is prepared in.
class TConvertSession : public TTaskSession {
public:
  /// The sets and the item map come from factory for the convert type; the session owns
  /// convertTypeOptions from now on and keeps to factory (not owned) for the sessions it makes.
  TConvertSession(std::unique_ptr<TConvertTypeOptions> convertTypeOptions, const TOptionsFactory& factory);
  ~TConvertSession() override;

  /// The base step; an empty SectionName becomes the section detected in the file; every model
  /// loads and refreshes in turn; an empty convert type is taken from the file's extension.
  /// Nothing is written to the file.
  void LoadFromFile(const std::string& fileName) override;
  /// The models compared pairwise in order; raises rtl::EInvalidCast for another session class.
  bool IsSame(const TTaskSession& other) const override;
  /// Whole or nothing: the models write into a copy of fileName beside it, which replaces the
  /// file only after the last model has written; on any error the file stays as it was and the
  /// copy is removed. Keys and sections no model writes stay. An empty SectionName becomes "Convert".
  void DoSaveToFile(const std::string& fileName) override;
  /// No file, and no destination caption or no item.
  bool IsBlank() const override;
  /// A new empty session of the same convert type and session kind.
  std::unique_ptr<TTaskSession> NewSameTypeSession() const override;
  /// "From : " + source caption + CR LF + "To : " + destination caption.
  std::string GetDescription() const override;

  int GetItemCount() const;
  /// Points the sets at item index of a run and fills the convert item with its models.
  void ConfigOne(int index);
  bool NeedConvertCurrentItem() const;
  void AfterConvertOne(int index);
  /// After the run's last item, or when the run ends early.
  void EndItems();
  std::string GetSourceItemName() const;
  std::string GetDestItemName() const;
  /// Every model's description, in order, on the global logger at debug level.
  void LogModelDescriptions() const;
  /// The factory the models came from, with the database sides they work on.
  const TOptionsFactory& Factory() const noexcept { return FFactory; }

  std::unique_ptr<TConvertTypeOptions> ConvertTypeOptions;
  std::unique_ptr<TSourceSetOptions> SourceSetOptions;
  std::unique_ptr<TDestSetOptions> DestSetOptions;
  std::unique_ptr<TItemMapOptions> ItemMapOptions;
  std::unique_ptr<TConvertRowsSelectOptions> RowsSelectOptions;
  std::unique_ptr<TConvertMiscOptions> MiscOptions;
  std::unique_ptr<TConvertItem> ConvertItem;
  /// A run skips an item whose source has no records without opening its destination
  /// ([DBExport] "NotCreateEmptyExportFile"); the session factory sets it.
  bool SkipEmptySources = false;

private:
  /// Raises, naming the sections the file holds, when an existing session file has no section
  /// of this kind: its task would load as defaults and run as something nobody saved.
  void RequireSection(const std::string& fileName) const;

  const TOptionsFactory& FFactory;
  std::vector<TDataConvertModel*> FModels;
};
