// Icons drawn by the program itself.
#pragma once

#include <QIcon>

namespace ombrix {

// The image-filter emblem of the progress dialog: a small landscape whose right
// half has been through a gray filter.
QIcon OmbrixIcon129();

}  // namespace ombrix
