/*
 * Strips a leading UTF-8 byte order mark lazily: the first underflow or uflow matches the source's
 * opening bytes, and reads then pass through to the source once any held bytes are spent.
 */
#include "console/byte_order_mark.h"

namespace {

constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

}  // namespace

void byte_order_mark_skipped::look_at_start() {
    started_ = true;
    std::size_t matched = 0;
    while (matched < sizeof held_ &&
           source_->sgetc() == traits_type::to_int_type(BYTE_ORDER_MARK[matched])) {
        held_[matched] = BYTE_ORDER_MARK[matched];
        ++matched;
        source_->sbumpc();
    }
    // A whole mark leaves the get area empty; for EF BB 41, EF and BB come from held_, then 41
    // from the source.
    if (matched < sizeof held_) {
        setg(held_, held_, held_ + matched);
    }
}

std::streambuf::int_type byte_order_mark_skipped::underflow() {
    if (!started_) {
        look_at_start();
    }
    return gptr() < egptr() ? traits_type::to_int_type(*gptr()) : source_->sgetc();
}

std::streambuf::int_type byte_order_mark_skipped::uflow() {
    if (!started_) {
        look_at_start();
    }
    if (gptr() < egptr()) {
        gbump(1);
        return traits_type::to_int_type(gptr()[-1]);
    }
    return source_->sbumpc();
}

std::streamsize byte_order_mark_skipped::showmanyc() {
    return started_ ? source_->in_avail() : 0;
}
