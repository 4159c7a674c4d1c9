/*
 * Writes bytes to files through POSIX descriptors and words each failure with the path and the
 * system's reason. Whole contents go either straight into the target or into a temporary file
 * renamed over it. The stream buffer collects characters in a fixed array and empties it to its
 * descriptor. Its first failure is kept and blocks further writes until Open or Adopt starts
 * afresh. The destructor closes too but discards the result, so a caller who needs it calls Close.
 */
#include "app/render/FileOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace App {

namespace {

std::string Reason(const std::string& path, int errorNumber) {
    return "cannot write '" + path + "': " + std::strerror(errorNumber);
}

// Writes all of data, retrying short writes and interruptions; the errno of a failure.
int WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // Zero bytes written sets no errno and would loop forever, so it counts as an I/O error.
        if (n == 0) return EIO;
        // After a short write the loop goes on with the rest: 4 of 10 bytes taken leaves 6 from
        // the new position.
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

int OpenForWriting(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

}  // namespace

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error) {
    const int fd = OpenForWriting(path);
    if (fd < 0) {
        if (error) *error = Reason(path, errno);
        return false;
    }
    int failure = WriteAll(fd, bytes.data(), bytes.size());
    // Closing can report a delayed write error, but an earlier failure keeps its own errno.
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
        if (error) *error = Reason(path, failure);
        return false;
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode,
                         std::string* error) {
    // Beside the target, so the rename stays within one file system, as an atomic replacement
    // requires.
    const std::string temp = path + ".tmp";
    // A leftover of a crash (or anything placed there) goes first: the temporary file is
    // always a new one, never followed through a link.
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd < 0) {
        if (error) *error = Reason(temp, errno);
        return false;
    }
    int failure = WriteAll(fd, bytes.data(), bytes.size());
    // The data reaches the disk before the rename, or a crash could leave the final name on
    // incomplete content.
    if (failure == 0 && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure == 0 && ::rename(temp.c_str(), path.c_str()) != 0) failure = errno;
    if (failure != 0) {
        ::unlink(temp.c_str());
        if (error) *error = Reason(path, failure);
        return false;
    }
    const size_t slash = path.rfind('/');
    // "out/a.json" gives "out/" and "a.json" gives ".". Syncing the folder makes the rename itself
    // durable; its failure is ignored because the new file is already in place.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

FileOutputBuffer::~FileOutputBuffer() {
    Close();
}

bool FileOutputBuffer::Open(const std::string& path) {
    Close();
    path_ = path;
    error_.clear();
    fd_ = OpenForWriting(path);
    owned_ = true;
    if (fd_ < 0) {
        Fail(errno);
        return false;
    }
    setp(buffer_, buffer_ + sizeof buffer_);
    return true;
}

void FileOutputBuffer::Adopt(int fd, const std::string& name) {
    Close();
    path_ = name;
    error_.clear();
    fd_ = fd;
    // The descriptor stays the caller's: Close drains into it but leaves it open.
    owned_ = false;
    setp(buffer_, buffer_ + sizeof buffer_);
}

bool FileOutputBuffer::Close() {
    // With nothing open, this repeats the last outcome, so a second Close or one after a failed
    // Open is harmless.
    if (fd_ < 0) return error_.empty();
    Drain();
    if (owned_ && ::close(fd_) != 0) Fail(errno);
    fd_ = -1;
    // Without a put area, later characters go to overflow, which refuses them while no descriptor
    // is set.
    setp(nullptr, nullptr);
    return error_.empty();
}

void FileOutputBuffer::Fail(int errorNumber) {
    if (error_.empty()) error_ = Reason(path_, errorNumber);
}

bool FileOutputBuffer::WriteOut(const char* data, size_t size) {
    // After the first failure the rest is dropped: the error is already recorded.
    if (!error_.empty()) return false;
    const int failure = WriteAll(fd_, data, size);
    if (failure != 0) Fail(failure);
    return failure == 0;
}

bool FileOutputBuffer::Drain() {
    const size_t size = static_cast<size_t>(pptr() - pbase());
    // The area is reset before the write, so bytes that fail are dropped, not retried; the array
    // still holds them for WriteOut.
    setp(buffer_, buffer_ + sizeof buffer_);
    return size == 0 || WriteOut(buffer_, size);
}

FileOutputBuffer::int_type FileOutputBuffer::overflow(int_type ch) {
    // Draining makes room for the character that did not fit; an eof argument asks for the drain
    // alone.
    if (fd_ < 0 || !Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(ch);
        pbump(1);
    }
    return traits_type::not_eof(ch);
}

std::streamsize FileOutputBuffer::xsputn(const char* s, std::streamsize n) {
    if (fd_ < 0) return 0;
    const auto room = static_cast<std::streamsize>(epptr() - pptr());
    if (n <= room) {
        std::memcpy(pptr(), s, static_cast<size_t>(n));
        pbump(static_cast<int>(n));
        return n;
    }
    // With 10 bytes of room, 10 are copied, but 11 go directly to the descriptor, after the
    // buffered bytes so that order holds.
    if (!Drain() || !WriteOut(s, static_cast<size_t>(n))) return 0;
    return n;
}

int FileOutputBuffer::sync() {
    // A flush hands the bytes to the system without forcing them to disk.
    return fd_ >= 0 && Drain() ? 0 : -1;
}

}  // namespace App
