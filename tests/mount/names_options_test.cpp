/*
 * Tests the mount command's argument parser and the FUSE source options built from a port. Each
 * parse goes through a helper that supplies the program name as the first argument word. The tests
 * cover the options as given, the port taken from the environment, the exact usage-error messages,
 * help and version, and how a port's device name is escaped for FUSE.
 */
#include <gtest/gtest.h>

#include "mount/options.h"
#include "platform/serial_port.h"

namespace {

// words is taken by value, so inserting the program name at the front leaves the caller's list
// untouched. env stands for the port variable's value, and nullptr means it is unset.
bool Parse(std::vector<const char*> words, const char* env, MountOptions* out, std::string* error) {
    words.insert(words.begin(), "zorvak-mount");
    return ParseMountOptions(static_cast<int>(words.size()), words.data(), env, out, error);
}

}  // namespace

TEST(MountOptionsTest, ReadsEveryOption) {
    MountOptions options;
    std::string error;
    // Option values come separately ("--port X"), after "=", or glued to "-o" ("-oro" gives "ro").
    // -o values collect in order, and the last bare word is the mount point.
    ASSERT_TRUE(Parse(
        {"--port", "/dev/pts/3", "--timeout=5", "-f", "-o", "allow_other", "-oro", "/mnt/phone"},
        nullptr, &options, &error))
        << error;
    EXPECT_EQ(options.port, "/dev/pts/3");
    EXPECT_EQ(options.timeoutSeconds, 5);
    EXPECT_TRUE(options.foreground);
    EXPECT_EQ(options.fuseOptions, (std::vector<std::string>{"allow_other", "ro"}));
    EXPECT_EQ(options.mountPoint, "/mnt/phone");
}

// "force" is ours, not FUSE's: FUSE would refuse the whole mount over it.
TEST(MountOptionsTest, ForceByItsOwnNameOrAmongTheMountOptions) {
    // "-oro,force,allow_other" drops only force and keeps "ro,allow_other" as one entry. An
    // escaped comma keeps "force" inside the fsname value, and "forced" is not a match.
    struct Case {
        std::vector<const char*> words;
        bool force;
        std::vector<std::string> fuseOptions;
    } cases[] = {
        {{"--force"}, true, {}},
        {{"-o", "force"}, true, {}},
        {{"-oro,force,allow_other"}, true, {"ro,allow_other"}},
        {{"-o", "fsname=a\\,force"}, false, {"fsname=a\\,force"}},
        {{"-o", "forced"}, false, {"forced"}},
        {{"-o", "ro"}, false, {"ro"}},
    };
    for (const Case& c : cases) {
        MountOptions options;
        std::string error;
        // This copies the words so the mount point can be appended, and the case's last word
        // labels any failure. The env "/dev/x" supplies a port, so only option handling is under
        // test.
        std::vector<const char*> words = c.words;
        words.push_back("/mnt/phone");
        ASSERT_TRUE(Parse(words, "/dev/x", &options, &error)) << error;
        EXPECT_EQ(options.force, c.force) << c.words.back();
        EXPECT_EQ(options.fuseOptions, c.fuseOptions) << c.words.back();
    }
}

TEST(MountOptionsTest, PortFromTheEnvironmentUnlessGiven) {
    MountOptions fromEnv, given;
    std::string error;
    ASSERT_TRUE(Parse({"/mnt/phone"}, "COM2", &fromEnv, &error));
    EXPECT_EQ(fromEnv.port, "COM2");
    // The port stays as written ("COM2"), and LocalDevicePath maps it to /dev/ttyS1. A --port
    // given on the command line wins over the environment.
    EXPECT_EQ(platform::LocalDevicePath(fromEnv.port), "/dev/ttyS1");
    ASSERT_TRUE(Parse({"--port=/dev/ttyACM0", "/mnt/phone"}, "COM2", &given, &error));
    EXPECT_EQ(platform::LocalDevicePath(given.port), "/dev/ttyACM0");
}

TEST(MountOptionsTest, UsageErrors) {
    struct Case {
        std::vector<const char*> words;
        const char* env;
        std::string error;
    } cases[] = {
        {{"/mnt/phone"}, nullptr, "no port: give --port DEVICE or set ZORVAK_PORT"},
        {{"--port", "/dev/x"}, nullptr, "no mount point given"},
        {{"--port", "/dev/x", "a", "b"}, nullptr, "more than one mount point given"},
        {{"--timeout", "0", "/m"}, "/dev/x", "--timeout takes a number of seconds from 1 to 3600"},
        {{"--timeout", "soon", "/m"},
         "/dev/x",
         "--timeout takes a number of seconds from 1 to 3600"},
        {{"--port"}, nullptr, "--port needs a value"},
        {{"-o"}, "/dev/x", "-o needs a value"},
        {{"--fast", "/m"}, "/dev/x", "unknown option --fast"},
    };
    for (const Case& c : cases) {
        MountOptions options;
        std::string error;
        // Each bad input must fail with exactly this text. For example, a timeout of 0 and a
        // non-number both give the 1-to-3600 message.
        EXPECT_FALSE(Parse(c.words, c.env, &options, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(MountOptionsTest, HelpAndVersionNeedNothingElse) {
    MountOptions help, version;
    std::string error;
    // Help succeeds with neither a port nor a mount point.
    ASSERT_TRUE(Parse({"--help"}, nullptr, &help, &error));
    EXPECT_TRUE(help.help);
    ASSERT_TRUE(Parse({"-V"}, nullptr, &version, &error));
    EXPECT_TRUE(version.version);
}

TEST(MountOptionsTest, TheMountIsNamedAfterThePortsDevice) {
    struct Case {
        std::string port, options;
    } cases[] = {
        {"/dev/ttyACM0", "fsname=/dev/ttyACM0,subtype=zorvak"},
        {"COM2", "fsname=/dev/ttyS1,subtype=zorvak"},
        // FUSE would split at the comma and drop the backslash.
        {"/tmp/a,b\\c", "fsname=/tmp/a\\,b\\\\c,subtype=zorvak"},
    };
    // A comma in the device becomes "\," and a backslash becomes "\\". For example, "/tmp/a,b\c"
    // gives "fsname=/tmp/a\,b\\c".
    for (const Case& c : cases) EXPECT_EQ(MountSourceOptions(c.port), c.options) << c.port;
}
