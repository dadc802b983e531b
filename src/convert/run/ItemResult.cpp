/*
 * Maps each item result to its run-line word, and any value outside the three to an empty view.
 */
#include "convert/run/ItemResult.h"

std::string_view ItemResultText(TItemResult result) {
  switch (result) {
  case TItemResult::Success:
    return "Success";
  case TItemResult::Partly:
    return "Partly";
  case TItemResult::Failed:
    return "Failed";
  }
  return {};
}
