// Reads the built launcher as an ELF file and checks what it was linked
// against and how.
#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#ifndef LAUNCHER_PATH
#error LAUNCHER_PATH must name the launcher under test
#endif
#ifndef LAUNCHER_STATIC
#error LAUNCHER_STATIC must say whether the launcher is the static build
#endif

namespace {

// A 64-bit ELF file, read whole, viewed through its section headers.
class ElfFile {
public:
	explicit ElfFile(const char *path)
	{
		std::ifstream in(path, std::ios::binary);
		bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}

	bool valid() const
	{
		return bytes_.size() >= sizeof(Elf64_Ehdr) && std::memcmp(bytes_.data(), ELFMAG, SELFMAG) == 0 &&
		       bytes_[EI_CLASS] == ELFCLASS64;
	}
	size_t size() const { return bytes_.size(); }
	const Elf64_Ehdr &header() const { return *at<Elf64_Ehdr>(0); }

	std::vector<Elf64_Phdr> segments() const { return table<Elf64_Phdr>(header().e_phoff, header().e_phnum); }
	std::vector<Elf64_Shdr> sections() const { return table<Elf64_Shdr>(header().e_shoff, header().e_shnum); }

	bool has_segment(Elf64_Word type) const
	{
		for (const Elf64_Phdr &p : segments())
			if (p.p_type == type)
				return true;
		return false;
	}
	bool has_section_type(Elf64_Word type) const
	{
		for (const Elf64_Shdr &s : sections())
			if (s.sh_type == type)
				return true;
		return false;
	}

	// The dynamic section's DT_NEEDED entries.
	std::set<std::string> needed() const
	{
		std::set<std::string> names;
		for (const Elf64_Shdr &s : sections()) {
			if (s.sh_type != SHT_DYNAMIC)
				continue;
			const Elf64_Shdr &strings = sections().at(s.sh_link);
			for (const Elf64_Dyn &d : table<Elf64_Dyn>(s.sh_offset, s.sh_size / sizeof(Elf64_Dyn)))
				if (d.d_tag == DT_NEEDED)
					names.insert(at<char>(strings.sh_offset + d.d_un.d_val));
		}
		return names;
	}

private:
	template <typename T> const T *at(size_t offset) const
	{
		if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T))
			throw std::out_of_range("offset past the end of the file");
		return reinterpret_cast<const T *>(bytes_.data() + offset);
	}
	template <typename T> std::vector<T> table(size_t offset, size_t count) const
	{
		std::vector<T> rows;
		for (size_t i = 0; i < count; ++i)
			rows.push_back(*at<T>(offset + i * sizeof(T)));
		return rows;
	}

	std::vector<char> bytes_;
};

class LauncherBinary : public testing::Test {
protected:
	void SetUp() override { ASSERT_TRUE(elf.valid()) << LAUNCHER_PATH << " is no 64-bit ELF file"; }
	const ElfFile elf{LAUNCHER_PATH};
};

TEST_F(LauncherBinary, NeedsNoCxxRuntime)
{
	if (LAUNCHER_STATIC)
		GTEST_SKIP() << "the static build needs no shared library at all";
	EXPECT_EQ(elf.needed(), std::set<std::string>{"libc.so.6"});
}

TEST_F(LauncherBinary, StaticBuildIsSmallStrippedAndSelfContained)
{
	if (!LAUNCHER_STATIC)
		GTEST_SKIP() << "checks the static build";
	EXPECT_FALSE(elf.has_segment(PT_INTERP)) << "has a program interpreter";
	EXPECT_FALSE(elf.has_segment(PT_DYNAMIC)) << "has a dynamic section";
	EXPECT_FALSE(elf.has_section_type(SHT_SYMTAB)) << "is not stripped";
	EXPECT_LE(elf.size(), 64U * 1024U);
}

}  // namespace
