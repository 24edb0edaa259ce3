// What publishing does alike on every host: the name judged again while a
// parallel run changes it, and every failure told by one reason.
#include "io/publish.h"

#include <cerrno>
#include <utility>

namespace orvane {

// No flush to the disk: the image is always made again from the text the user
// keeps, and flushing would cost every run more than the whole conversion.
bool Publication::open(const char* name) {
    // A parallel run may put its new file at the name between the judgement
    // and the opening; the name is then judged again, as it is now.
    constexpr int kJudgements = 8;
    for (int judgement = 1;; ++judgement) {
        abandon();
        reason_ = {};
        way_ = Way::none;
        if (judge(name)) return true;
        if (reason_.kind != FileReason::Kind::changed) return false;
        if (judgement == kJudgements) return fail_host(EAGAIN);
    }
}

bool Publication::fail(FileReason reason) {
    abandon();
    reason_ = std::move(reason);
    return false;
}

}  // namespace orvane
