/*
 * Takes one run's item results: the executor calls Start and SetItemCount first, then BeginItem,
 * EndItem, SetItemRecords and SetItemDest per item, and Finish with the run's total rows.
 */
#pragma once

#include "convert/run/ItemResult.h"

#include <cstdint>
#include <string>

/// Receives the per-item results of a run of several items.
class TBatchOutputer {
public:
  virtual ~TBatchOutputer() = default;

  virtual void BeginItem(const std::string& itemName) = 0;
  virtual void EndItem(TItemResult result) = 0;
  virtual void SetItemRecords(std::int64_t count) = 0;
  virtual void SetItemDest(const std::string& destName) = 0;
  virtual void Start() = 0;
  virtual void SetItemCount(std::int64_t count) = 0;
  virtual void Finish(std::int64_t totalRecords) = 0;
  virtual void ShowMessage(const std::string& text) = 0;
};
