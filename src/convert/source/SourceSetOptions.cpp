/*
 * Makes the set's one source options through the factory for ItemType. ItemType must be set first,
 * since itemType has already been moved from.
 */
#include "convert/source/SourceSetOptions.h"

#include "convert/options/OptionsFactory.h"
#include "convert/source/SourceOptions.h"

TSourceSetOptions::TSourceSetOptions(std::string itemType, const TOptionsFactory& factory)
    : ItemType(std::move(itemType)), SourceOptions(factory.NewSourceOptions(ItemType)) {}

TSourceSetOptions::~TSourceSetOptions() = default;
