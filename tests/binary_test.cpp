// Reads the built launcher as an ELF file (program headers, dynamic section,
// symbols) and checks what it was linked against and how.
#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#ifndef LAUNCHER_PATH
#error LAUNCHER_PATH must name the launcher under test
#endif
#if !defined(LAUNCHER_STATIC) || !defined(LAUNCHER_SANITIZED)
#error LAUNCHER_STATIC and LAUNCHER_SANITIZED must say which build the launcher is
#endif

namespace {

// A 64-bit ELF file, read whole, viewed through its section headers.
class ElfFile {
public:
	// An unreadable file leaves bytes_ empty and both tables with it, so the header is read only
	// once valid() has passed. A table that runs past the end of the file throws from at().
	explicit ElfFile(const char *path)
	{
		std::ifstream in(path, std::ios::binary);
		bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
		if (valid()) {
			segments_ = table<Elf64_Phdr>(header().e_phoff, header().e_phnum);
			sections_ = table<Elf64_Shdr>(header().e_shoff, header().e_shnum);
		}
	}

	bool valid() const
	{
		// The size comes first: the magic and class bytes may be read only if a whole header is
		// there.
		return bytes_.size() >= sizeof(Elf64_Ehdr) &&
		       std::memcmp(bytes_.data(), ELFMAG, SELFMAG) == 0 &&
		       bytes_[EI_CLASS] == ELFCLASS64;
	}
	size_t size() const { return bytes_.size(); }
	const Elf64_Ehdr &header() const { return *at<Elf64_Ehdr>(0); }

	const Elf64_Phdr *segment(Elf64_Word type) const
	{
		for (const Elf64_Phdr &p : segments_)
			if (p.p_type == type)
				return &p;
		return nullptr;
	}
	const Elf64_Shdr *section_of_type(Elf64_Word type) const
	{
		for (const Elf64_Shdr &s : sections_)
			if (s.sh_type == type)
				return &s;
		return nullptr;
	}
	const Elf64_Shdr *section(const std::string &name) const
	{
		for (const Elf64_Shdr &s : sections_)
			if (name == string_in(header().e_shstrndx, s.sh_name))
				return &s;
		return nullptr;
	}
	// Probes the last byte before copying, so a section that runs past the file throws: offset
	// 0x200 with size 0x30 probes 0x22f.
	std::string contents(const Elf64_Shdr &s) const
	{
		(void)at<char>(s.sh_offset + s.sh_size - 1);
		return {bytes_.data() + s.sh_offset, s.sh_size};
	}

	// The value of every dynamic entry with TAG.
	std::vector<Elf64_Xword> dynamic(Elf64_Sxword tag) const
	{
		std::vector<Elf64_Xword> values;
		// A file without a dynamic section gives an empty list. The row count is the size over 16
		// bytes an entry, so 0x1f0 bytes are 31 rows.
		if (const Elf64_Shdr *s = section_of_type(SHT_DYNAMIC))
			for (const Elf64_Dyn &d :
			     table<Elf64_Dyn>(s->sh_offset, s->sh_size / sizeof(Elf64_Dyn)))
				if (d.d_tag == tag)
					values.push_back(d.d_un.d_val);
		return values;
	}
	std::set<std::string> needed() const
	{
		std::set<std::string> names;
		// Null for a file with no dynamic section, but dynamic() makes the same lookup and then
		// returns nothing, so the loop never dereferences it.
		const Elf64_Shdr *dyn = section_of_type(SHT_DYNAMIC);
		for (Elf64_Xword offset : dynamic(DT_NEEDED))
			names.insert(string_in(dyn->sh_link, offset));
		return names;
	}

	// The names of the dynamic symbols the file takes from its libraries.
	std::set<std::string> imports() const
	{
		std::set<std::string> names;
		// Undefined symbols are the ones left for another file to supply; the st_name test drops
		// the null entry that begins a symbol table.
		for (const auto &[name, sym] : symbols(SHT_DYNSYM))
			if (sym.st_shndx == SHN_UNDEF && sym.st_name != 0)
				names.insert(name);
		return names;
	}
	// The first bytes of the code of a function in the symbol table.
	std::string code_of(const std::string &function, size_t count) const
	{
		for (const auto &[name, sym] : symbols(SHT_SYMTAB)) {
			// Reserved indices such as SHN_ABS (0xfff1) name no section; the bound skips them
			// before sections_.at() can throw.
			if (name != function || sym.st_shndx == SHN_UNDEF ||
			    sym.st_shndx >= sections_.size())
				continue;
			const Elf64_Shdr &text = sections_.at(sym.st_shndx);
			// Turns the symbol's address into a file offset: address 0x401130, in a section loaded
			// at 0x401000 and stored at 0x1000, is byte 0x1130.
			const size_t offset = text.sh_offset + (sym.st_value - text.sh_addr);
			(void)at<char>(offset + count - 1);
			return {bytes_.data() + offset, count};
		}
		return {};
	}

private:
	// The string at OFFSET in the string table of section INDEX.
	std::string string_in(size_t index, size_t offset) const
	{
		return at<char>(sections_.at(index).sh_offset + offset);
	}
	// Each symbol of the first table of TYPE, with its name.
	std::vector<std::pair<std::string, Elf64_Sym>> symbols(Elf64_Word type) const
	{
		std::vector<std::pair<std::string, Elf64_Sym>> named;
		// The sh_link of a symbol table is the index of its string table.
		if (const Elf64_Shdr *s = section_of_type(type))
			for (const Elf64_Sym &sym :
			     table<Elf64_Sym>(s->sh_offset, s->sh_size / sizeof(Elf64_Sym)))
				named.emplace_back(string_in(s->sh_link, sym.st_name), sym);
		return named;
	}
	template <typename T> const T *at(size_t offset) const
	{
		// Subtracting keeps a huge offset from wrapping round, as offset + sizeof(T) could. In a
		// file of 120 bytes, a 24-byte symbol at 100 has only 20 left and throws.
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

	// at() returns pointers into this buffer, so it must not change after the constructor.
	std::vector<char> bytes_;
	std::vector<Elf64_Phdr> segments_;
	std::vector<Elf64_Shdr> sections_;
};

class LauncherBinary : public testing::Test {
protected:
	void SetUp() override
	{
		// A fatal failure in SetUp keeps the test body from running, so the tests may use header()
		// without checking again.
		ASSERT_TRUE(elf.valid()) << LAUNCHER_PATH << " is no 64-bit ELF file";
	}
	const ElfFile elf{LAUNCHER_PATH};
};

TEST_F(LauncherBinary, NeedsNoCxxRuntime)
{
	if (LAUNCHER_STATIC || LAUNCHER_SANITIZED)
		GTEST_SKIP() << "checks the default build";
	// Equality, not inclusion: one more library, such as libstdc++.so.6, fails.
	EXPECT_EQ(elf.needed(), std::set<std::string>{"libc.so.6"});
}

TEST_F(LauncherBinary, HardenedAsDistributionsDo)
{
	if (LAUNCHER_STATIC || LAUNCHER_SANITIZED)
		GTEST_SKIP() << "checks the default build";
	auto has_flag = [](const std::vector<Elf64_Xword> &values, Elf64_Xword flag) {
		return !values.empty() && (values[0] & flag) != 0;
	};
	// Shared libraries are ET_DYN too; DF_1_PIE tells an executable apart.
	EXPECT_EQ(elf.header().e_type, ET_DYN);
	EXPECT_TRUE(has_flag(elf.dynamic(DT_FLAGS_1), DF_1_PIE))
		<< "not a position-independent executable";

	EXPECT_NE(elf.segment(PT_GNU_RELRO), nullptr) << "no RELRO";
	// Immediate binding may be recorded under either tag, so one is enough.
	EXPECT_TRUE(has_flag(elf.dynamic(DT_FLAGS), DF_BIND_NOW) ||
		    has_flag(elf.dynamic(DT_FLAGS_1), DF_1_NOW))
		<< "lazy binding, so RELRO is only partial";
	const Elf64_Phdr *stack = elf.segment(PT_GNU_STACK);
	ASSERT_NE(stack, nullptr) << "no PT_GNU_STACK: the stack would be executable";
	EXPECT_EQ(stack->p_flags & PF_X, 0U) << "executable stack";

	const std::set<std::string> imports = elf.imports();
	// With _FORTIFY_SOURCE, glibc's headers turn fprintf into __fprintf_chk; the pair of checks
	// also rules out a mix of both.
	EXPECT_EQ(imports.count("__fprintf_chk"), 1U)
		<< "the formatted write is not the checked one";
	EXPECT_EQ(imports.count("fprintf"), 0U);

	// These leave no mark on a function without arrays, so read what the
	// compiler recorded.
	const Elf64_Shdr *switches = elf.section(".GCC.command.line");
	// The section exists only if the build records its switches (-frecord-gcc-switches); without
	// it there is no text to search.
	ASSERT_NE(switches, nullptr) << "no recorded compiler switches";
	const std::string recorded = elf.contents(*switches);
	EXPECT_NE(recorded.find("-fstack-protector-strong"), std::string::npos) << recorded;
	EXPECT_NE(recorded.find("-fstack-clash-protection"), std::string::npos) << recorded;
#if defined(__x86_64__)
	EXPECT_NE(recorded.find("-fcf-protection"), std::string::npos) << recorded;
	EXPECT_EQ(elf.code_of("main", 4), std::string("\xf3\x0f\x1e\xfa", 4))
		<< "main does not begin with endbr64";
#endif
}

TEST_F(LauncherBinary, StaticBuildIsSmallStrippedAndSelfContained)
{
	if (!LAUNCHER_STATIC)
		GTEST_SKIP() << "checks the static build";
	EXPECT_EQ(elf.segment(PT_INTERP), nullptr) << "has a program interpreter";
	EXPECT_EQ(elf.segment(PT_DYNAMIC), nullptr) << "has a dynamic section";
	EXPECT_EQ(elf.section_of_type(SHT_SYMTAB), nullptr) << "is not stripped";
	// The whole file counts, headers included: at most 65536 bytes.
	EXPECT_LE(elf.size(), 64U * 1024U);
}

}  // namespace
