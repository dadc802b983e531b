#pragma once

#include "convert/maps/FieldsMapper.h"
#include "platform/rtl/StringList.h"
#include "ui/wizard/WizardDlg.h"

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TItemMapDlg;
} // namespace Ui
class TItemMapDestColumnOptions;
class TItemMapSourceColumnOptions;
class TMapFieldsDlg;
class TNItemSourceSetOptions;
class TNToNItemMapOptions;
class TWizardStringGrid;

/// "Map Items": one row per chosen source item with its destination item and a button that
/// opens the pair's "Map Fields". Rows show the pairs the item map holds; the other rows get the
/// table a run would use, "To Be Created" when none fits, or nothing when the user must choose.
/// A fresh wizard maps the fields of every proposed pair that has no stored map yet.
class TItemMapDlg : public TWizardDlg {
  Q_OBJECT

public:
  TItemMapDlg();
  ~TItemMapDlg() override;

  void LoadFromSession() override;
  void SaveToSession() override;
  /// The page's check; the first failure is shown, the grid moves to its row and false keeps the
  /// page. Pairs into existing tables under "To Be Created" are confirmed first.
  bool ValidatePage() override;

  /// The rows from the chosen source items and the pairs the item map holds.
  void FillItemGrid();
  /// The automatic fields map of every row into an existing table that has no stored map.
  void ConfigDefaultFieldMaps();
  /// The automatic fields map of the row's pair replaces the stored one.
  void ConfigDefaultFieldMap(int row);
  /// Points the two sets at the row's pair.
  void SelectPair(int row);
  /// The row's "Click To Config".
  void grdItemsEditButtonClick(int row);
  /// A destination was chosen or typed on the row.
  void grdItemsPickListSelect(int row);

  TWizardStringGrid& Grid() const;
  TMapFieldsDlg& MapFieldsDlg() const { return *FMapFieldsDlg; }

  /// Grid columns.
  static constexpr int kInclude = 0;
  static constexpr int kSourceItem = 1;
  static constexpr int kDestItem = 2;
  static constexpr int kFields = 3;
  static constexpr int kResult = 4;
  static constexpr int kRows = 5;

private:
  bool IsFileSet() const;
  bool IsExistingItem(const std::string& destName) const;
  std::string ToValidItemName(const std::string& name) const;
  /// Shows why the row's pair could not be refreshed or its map read.
  void ShowPairError(int row, const std::exception& error) const;
  /// Included rows under "To Be Created" whose table already exists: true when the user goes on.
  bool ConfirmExistingTargets();
  void Fail(const std::string& message, int row);

  std::unique_ptr<Ui::TItemMapDlg> ui;
  TNToNItemMapOptions* FItemMap = nullptr;
  TItemMapSourceColumnOptions* FSourceColumns = nullptr;
  TItemMapDestColumnOptions* FDestColumns = nullptr;
  TNItemSourceSetOptions* FSourceSet = nullptr;
  TFieldsMapper FFieldsMapper;
  std::unique_ptr<TMapFieldsDlg> FMapFieldsDlg;
  /// The existing destination items, as the destination schema lists them.
  rtl::StringList FDestItems;
};
