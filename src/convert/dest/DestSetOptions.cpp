#include "convert/dest/DestSetOptions.h"

#include "convert/dest/DestOptions.h"
#include "convert/options/OptionsFactory.h"

TDestSetOptions::TDestSetOptions(std::string itemType)
    : ItemType(std::move(itemType)), DestOptions(PublishedOptionsFactory().NewDestOptions(ItemType)) {}

TDestSetOptions::~TDestSetOptions() = default;
