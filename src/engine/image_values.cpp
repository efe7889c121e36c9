/*
 * Holds the one table of image operations the engine calls through. It starts with defaults that
 * refuse or report, so a call made before the image library installs its own still lands on a real
 * function.
 */
#include "engine/image_values.h"

namespace ombrix {

namespace {

bool NoImageToAssign(NamedNode*, const NamedNode*) { return false; }

// Leaves value unwritten, so a caller must test the result before using the number.
bool NoImageToRead(const NamedNode*, double&) {
  ReportError("Error: Empty image");
  return false;
}

void NoImageToWrite(NamedNode*, double) { ReportError("Error: Empty image"); }

// Refuses without reporting: false only says the writes may not be split over threads, which is no
// error of the script.
bool NoImagesToWrite(NamedNode* const*, size_t, NamedNode* const*, size_t, uint32_t, uint32_t, bool, bool) {
  return false;
}

// The initialisers follow the member order of ImageValueOperations.
ImageValueOperations installed = {NoImageToAssign, NoImageToRead, NoImageToWrite, NoImagesToWrite};

}  // namespace

// Copies the whole struct, so the caller's may be a temporary, and references already taken from
// ImageValues() see the new functions. The copy takes no lock, so it has to happen before other
// threads read the table.
void InstallImageValueOperations(const ImageValueOperations& operations) { installed = operations; }

const ImageValueOperations& ImageValues() { return installed; }

}  // namespace ombrix
