/*
 * Builds a destination set for one item type, with the factory making its destination options.
 */
#include "convert/dest/DestSetOptions.h"

#include "convert/dest/DestOptions.h"
#include "convert/options/OptionsFactory.h"

TDestSetOptions::TDestSetOptions(std::string itemType, const TOptionsFactory& factory)
    : ItemType(std::move(itemType)), DestOptions(factory.NewDestOptions(ItemType)) {}

TDestSetOptions::~TDestSetOptions() = default;
