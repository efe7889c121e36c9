// Starting the window system, or saying in one line why it cannot start.
#pragma once

#include <QApplication>
#include <memory>

namespace ombrix {

// The application object, made with the window system's messages held back;
// when no window system can be reached (no display), writes one line saying
// so to standard error and ends the process with status 1 instead of Qt's
// abort.
std::unique_ptr<QApplication> StartWindowSystem(int& argc, char** argv);

}  // namespace ombrix
