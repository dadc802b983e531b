#include "convert/source/SourceSetOptions.h"

#include "convert/options/OptionsFactory.h"
#include "convert/source/SourceOptions.h"

TSourceSetOptions::TSourceSetOptions(std::string itemType)
    : ItemType(std::move(itemType)), SourceOptions(PublishedOptionsFactory().NewSourceOptions(ItemType)) {}

TSourceSetOptions::~TSourceSetOptions() = default;
