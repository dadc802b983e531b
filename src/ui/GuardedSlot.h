#pragma once

#include <functional>

/// Runs what a slot does and shows any error it raises in an error box, so that no exception
/// reaches Qt's event loop.
void RunGuarded(const std::function<void()>& action);
