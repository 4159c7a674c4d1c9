#pragma once

#include <streambuf>
#include <string>
#include <string_view>

namespace App {

// Writes bytes to a file and checks every step through close: a full disk, a read-only
// folder or a special file that refuses data are all failures with the path and the reason
// ("cannot write 'PATH': No space left on device").
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error);

// Writes the whole file or nothing: a temporary file beside it (PATH.tmp, made afresh with
// `mode`), flushed to the disk, then renamed over it, and the folder flushed so the rename
// itself survives a power loss. A crash leaves the old file or the new one, never a part.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode,
                         std::string* error);

// A stream buffer over a file that remembers the first failure (with its reason) of any
// write or of the close, for output written piece by piece (the trace).
class FileOutputBuffer : public std::streambuf {
  public:
    FileOutputBuffer() = default;
    ~FileOutputBuffer() override;
    FileOutputBuffer(const FileOutputBuffer&) = delete;
    FileOutputBuffer& operator=(const FileOutputBuffer&) = delete;

    // Creates or truncates path; false with error() set when it cannot be opened.
    bool Open(const std::string& path);
    // Writes to an open descriptor (standard output) under this name; Close leaves it open.
    void Adopt(int fd, const std::string& name);
    // Writes what is buffered and closes; false when any write or the close failed.
    bool Close();
    // "cannot write 'PATH': REASON" after a failure, else empty.
    const std::string& error() const { return error_; }

  protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

  private:
    bool Drain();
    bool WriteOut(const char* data, size_t size);
    void Fail(int errorNumber);

    int fd_ = -1;
    bool owned_ = false;
    std::string path_;
    std::string error_;
    char buffer_[8192];
};

}  // namespace App
