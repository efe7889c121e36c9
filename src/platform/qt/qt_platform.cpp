#include "platform/qt/qt_platform.h"

#include <clocale>

namespace ombrix {

QtPlatform::QtPlatform(QWidget* owner) : owner_(owner) {}
QtPlatform::~QtPlatform() = default;
void QtPlatform::SetEditor(QPlainTextEdit* editor) { editor_ = editor; }
void QtPlatform::AttachMessageWindow(QWidget*) {}
void QtPlatform::ShowMessage(const std::string&) {}
void QtPlatform::DrainEvents() {}
void QtPlatform::WaitForEvents() {}
bool QtPlatform::OpenProgressDialog() { return false; }
void QtPlatform::CloseProgressDialog() {}
void QtPlatform::SetProgressElapsed(const std::string&) {}
void QtPlatform::SetProgressText(const std::string&) {}
void QtPlatform::DrawProgressBar(unsigned, bool) {}
int QtPlatform::ShowDebugDialog(unsigned, const std::vector<std::string>&) { return 1; }
void QtPlatform::SelectScriptLine(unsigned) {}
PreviewWindow* QtPlatform::ShowPreview(PreviewWindow*, const ImageRecord&, const std::string&, int,
                                       int, int, int) {
  return nullptr;
}
void QtPlatform::DestroyPreview(PreviewWindow*) {}
bool QtPlatform::TakeClipboardImage(std::vector<uint8_t>&) { return false; }
bool QtPlatform::PutClipboardImage(const uint8_t*, size_t) { return false; }
std::string QtPlatform::GetOpenFileName(const std::string&) { return {}; }
void QtPlatform::RequestClose() {}

void UseCNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace ombrix
