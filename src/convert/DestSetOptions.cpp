/*
 * Builds the part every destination set shares: its item type and the destination options the
 * published factory makes for it.
 */
#include "convert/DestSetOptions.h"

#include "convert/ConvertSessionObjectFactory.h"
#include "convert/DestOptions.h"

// ItemType is declared before DestOptions, so the factory reads the moved-in member; the parameter
// itemType is already empty by then.
TDestSetOptions::TDestSetOptions(std::string itemType)
    : ItemType(std::move(itemType)), DestOptions(PublishedSessionObjectFactory().NewDestOptions(ItemType)) {}

TDestSetOptions::~TDestSetOptions() = default;
