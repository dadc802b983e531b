#pragma once

#include "convert/maps/ItemMapDestColumnOptions.h"
#include "convert/maps/ItemMapOptions.h"
#include "convert/maps/ItemMapSourceColumnOptions.h"
#include "convert/options/ItemMapItem.h"

#include <memory>

class TConvertTypeOptions;
class TOptionsFactory;

/// Each chosen source table into its own destination table of the destination schema. The
/// pairs are held here; the column options of both sides store them and map each pair's columns.
class TNToNItemMapOptions : public TItemMapOptions {
public:
  /// The column options come from the published session object factory for the two item types.
  TNToNItemMapOptions(const TConvertTypeOptions& options, const TOptionsFactory& factory);
  ~TNToNItemMapOptions() override;

  /// Also hands the set to the destination column options.
  void SetSourceSetOptions(TSourceSetOptions* sourceSet) override;
  void SetDestSetOptions(TDestSetOptions* destSet) override;
  /// The number of selected pairs.
  int GetItemCount() const override;
  /// Points both sets at the index-th selected pair. A destination to be created (named
  /// "To Be Created" in any letter case, or not named) takes the source name, made valid; the
  /// destination column options create a missing table and configure the pair's column mapping;
  /// the name is written back into the pair. A table that cannot be made fails the item with
  /// the reason, which is also logged.
  void ConfigOne(int index) override;
  /// The destination column options' step after an item (the kept-back indexes).
  void AfterConvertOne(int index) override;
  /// The destination column options' end of the run's items.
  void EndItems() override;
  /// The source column options' keys, then the destination column options'.
  void SaveToFile(const std::string& fileName, const std::string& section) const override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  /// Same pairs, position by position (TItemMapItem::IsSameItem), and the same destination
  /// column options.
  bool IsSame(const TDataConvertModel& other) const override;

  /// List position of the (index+1)-th selected pair; raises
  /// "TNToNItemMapOptions.GetOriginIndex(" + index + ")" when there are not that many.
  int GetOriginIndex(int index) const;

  // Declared first, so the column options that point at it are freed before it.
  TItemMapItems Items;
  std::unique_ptr<TItemMapSourceColumnOptions> SourceColumnOptions;
  std::unique_ptr<TItemMapDestColumnOptions> DestColumnOptions;

private:
  /// The name the destination of the pair at origin has in a run: its own, or the source's default
  /// for one to be created, made valid when the destination does not hold it.
  std::string RunDestName(int origin, const std::string& sourceName) const;
  /// The pair of item, when there is one whose source the set holds and whose destination is
  /// still to be made.
  bool NewPair(int item, std::string& sourceName, std::string& destName) const;
  /// Lets the destination column options describe the table of the first item after index not
  /// yet considered, when it is close enough and still to be made, while the table of item index
  /// may still be on its way.
  void PrepareNextItem(int index);
  /// Lets the destination column options make the table described by PrepareNextItem now, while
  /// the rows of item index are copied, when the name it was described under is still to be
  /// made; then describes and sends the tables of further items, as many as may go ahead.
  void SendNextItems(int index);

  /// The last item whose table was considered for making ahead.
  int FAheadItem = 0;
};
