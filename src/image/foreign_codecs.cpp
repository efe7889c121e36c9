#include "image/foreign_codecs.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <filesystem>

namespace ombrix {

namespace {

// Looked for beside the program: where an installation puts it (a path
// relative to the program's folder), then in the program's own folder, as
// in a build tree.
constexpr char kCodecModuleName[] = "ombrix-codecs.so";

const ForeignCodecs* provided = nullptr;

// The folder of the running program, from the system rather than from
// anything the user or the environment may set.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string program(path, static_cast<size_t>(length));
  return program.substr(0, program.rfind('/') + 1);
}

// Loading the module runs its initialisation, which provides the codecs.
void LoadModule(std::string& reason) {
  const std::string folder = ProgramFolder();
  if (folder.empty()) {
    reason = "the image codecs cannot be found: the program's folder is unknown";
    return;
  }
  // Folders as a user would look in them: "/usr/lib/...", not "/usr/bin/../lib/...".
  const std::string installed =
      std::filesystem::path(folder + OMBRIX_CODECS_FROM_PROGRAM).lexically_normal().string();
  const std::string own = std::filesystem::path(folder).lexically_normal().parent_path().string();
  for (const std::string& place : {installed + "/" + kCodecModuleName, own + "/" + kCodecModuleName}) {
    if (::access(place.c_str(), F_OK) != 0) continue;
    if (!::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      const char* error = ::dlerror();
      reason = std::string("the image codecs cannot be loaded: ") + (error ? error : place);
      return;
    }
    if (provided) return;
  }
  reason = std::string("the image codecs are not installed: no ") + kCodecModuleName + " in " + installed +
           " or in " + own;
}

}  // namespace

void ProvideCodecs(const ForeignCodecs* codecs) { provided = codecs; }

const ForeignCodecs* Codecs(std::string& reason) {
  static std::string failure;
  static bool tried = false;
  if (!provided && !tried) {
    tried = true;
    LoadModule(failure);
  }
  if (!provided) reason = failure;
  return provided;
}

}  // namespace ombrix
