#pragma once

#include "savestate/files/systemcalls.h"

namespace velkarn::testing {

// Makes one kind of system call fail on request while it lives: the nth call of that
// kind (counting from 0), and with sticky every one after it too.
class FailingCalls final : public savestate::SystemCalls {
public:
    enum class Call { PWrite, Write, Fsync, Rename };

    FailingCalls(Call call, int nth, int error, bool sticky = false);
    ~FailingCalls() override;

    ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset) override;
    ssize_t write(int fd, const void* data, std::size_t size) override;
    int fsync(int fd) override;
    int rename(const char* from, const char* to) override;

private:
    bool failsNow(Call call);

    Call call_;
    int nth_;
    int error_;
    bool sticky_;
    int seen_ = 0;
};

} // namespace velkarn::testing
