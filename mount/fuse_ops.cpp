#include "mount/fuse_ops.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include "mount/phone_fs.h"

namespace {

constexpr unsigned kLargestRequest = 1u << 20;  // the kernel's bound on one FUSE request

PhoneFs& Fs() {
    return *static_cast<PhoneFs*>(fuse_get_context()->private_data);
}

const uint64_t* HandleOf(const fuse_file_info* fi) {
    return fi ? &fi->fh : nullptr;
}

void* Init(fuse_conn_info* conn, fuse_config* cfg) {
    // Without it an open with O_TRUNC arrives as a separate truncate to 0, which would upload
    // an empty file (which the phone cannot hold) before the first write.
    conn->want |= FUSE_CAP_ATOMIC_O_TRUNC;
    // Whole files move at once: larger requests mean fewer trips through the kernel.
    conn->max_write = kLargestRequest;
    conn->max_readahead = kLargestRequest;
    // Sizes are 0 until a file is first downloaded: the kernel must ask again rather than
    // serve a cached 0, so a read past it reaches us and sees the real size.
    cfg->attr_timeout = 0;
    cfg->entry_timeout = 1;
    cfg->negative_timeout = 0;
    // An unlinked open file is gone from the phone; no hidden renamed copy.
    cfg->hard_remove = 1;
    cfg->use_ino = 0;
    return fuse_get_context()->private_data;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info* fi) {
    return Fs().GetAttributes(path ? path : "", HandleOf(fi), st);
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
    std::vector<std::string> names;
    if (int error = Fs().ReadDirectory(path ? path : "", &names)) return error;
    fill(buffer, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buffer, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    for (const std::string& name : names) {
        if (fill(buffer, name.c_str(), nullptr, 0, static_cast<fuse_fill_dir_flags>(0))) break;
    }
    return 0;
}

int Open(const char* path, fuse_file_info* fi) {
    return Fs().Open(path, fi->flags, &fi->fh);
}

int Create(const char* path, mode_t, fuse_file_info* fi) {
    return Fs().Create(path, fi->flags, &fi->fh);
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* fi) {
    return Fs().Read(fi->fh, buffer, size, offset);
}

int Write(const char*, const char* data, size_t size, off_t offset, fuse_file_info* fi) {
    return Fs().Write(fi->fh, data, size, offset);
}

int Flush(const char*, fuse_file_info* fi) {
    return Fs().Flush(fi->fh);
}

int Fsync(const char*, int, fuse_file_info* fi) {
    return Fs().Flush(fi->fh);
}

int Release(const char*, fuse_file_info* fi) {
    return Fs().Release(fi->fh);
}

int Truncate(const char* path, off_t size, fuse_file_info* fi) {
    return Fs().Truncate(path ? path : "", HandleOf(fi), size);
}

int Unlink(const char* path) {
    return Fs().Unlink(path);
}

int Rename(const char* from, const char* to, unsigned int flags) {
    if (flags) return -EINVAL;  // no exchange or no-replace on the phone
    return Fs().Rename(from, to);
}

int MakeDir(const char* path, mode_t) {
    return Fs().MakeDirectory(path);
}

int RemoveDir(const char* path) {
    return Fs().RemoveDirectory(path);
}

int Utimens(const char* path, const timespec times[2], fuse_file_info*) {
    if (!path) return 0;
    timespec mtime = times ? times[1] : timespec{0, UTIME_NOW};
    if (mtime.tv_nsec == UTIME_OMIT) return 0;
    return Fs().SetModifiedTime(path, mtime.tv_nsec == UTIME_NOW ? time(nullptr) : mtime.tv_sec);
}

int Access(const char* path, int mask) {
    return Fs().Access(path, mask);
}

int StatFs(const char*, struct statvfs* out) {
    *out = {};
    out->f_bsize = 4096;
    out->f_frsize = 4096;
    out->f_namemax = 255;
    return 0;
}

// Links and special files: the phone has none of them.
int NotPermitted() {
    return -EPERM;
}
int Chmod(const char* path, mode_t, fuse_file_info*) {
    return path ? Fs().ChangeOwnerOrMode(path) : 0;
}
int Chown(const char* path, uid_t, gid_t, fuse_file_info*) {
    return path ? Fs().ChangeOwnerOrMode(path) : 0;
}
int Symlink(const char*, const char*) {
    return NotPermitted();
}
int Link(const char*, const char*) {
    return NotPermitted();
}
int MakeNode(const char*, mode_t, dev_t) {
    return NotPermitted();
}

fuse_operations MakeOperations() {
    fuse_operations ops{};
    ops.init = Init;
    ops.getattr = GetAttr;
    ops.readdir = ReadDir;
    ops.open = Open;
    ops.create = Create;
    ops.read = Read;
    ops.write = Write;
    ops.flush = Flush;
    ops.fsync = Fsync;
    ops.release = Release;
    ops.truncate = Truncate;
    ops.unlink = Unlink;
    ops.rename = Rename;
    ops.mkdir = MakeDir;
    ops.rmdir = RemoveDir;
    ops.utimens = Utimens;
    ops.access = Access;
    ops.statfs = StatFs;
    ops.chmod = Chmod;
    ops.chown = Chown;
    ops.symlink = Symlink;
    ops.link = Link;
    ops.mknod = MakeNode;
    return ops;
}

}  // namespace

const fuse_operations& PhoneFsOperations() {
    static const fuse_operations ops = MakeOperations();
    return ops;
}
