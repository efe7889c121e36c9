/*
 * Holds the one table of image operations the engine calls through. Until
 * InstallImageValueOperations replaces it, the defaults refuse: assigning returns false silently,
 * while member access reports an error.
 */
#include "engine/image_values.h"

namespace ombrix {

namespace {

bool NoImageToAssign(NamedNode*, const NamedNode*) { return false; }

bool NoImageToRead(const NamedNode*, double&) {
  ReportError("Error: Empty image");
  return false;
}

void NoImageToWrite(NamedNode*, double) { ReportError("Error: Empty image"); }

ImageValueOperations installed = {NoImageToAssign, NoImageToRead, NoImageToWrite};

}  // namespace

void InstallImageValueOperations(const ImageValueOperations& operations) { installed = operations; }

const ImageValueOperations& ImageValues() { return installed; }

}  // namespace ombrix
