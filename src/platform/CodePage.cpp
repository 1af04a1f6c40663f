/*
 * Converts between UTF-8 and two 8-bit code pages, 1252 and 1250, and provides case mapping,
 * character steps and sorting for such text. A character that the code page lacks travels as a
 * two-byte private pair, and an accent follows its letter as a pair of its own, so one visible
 * character can take several bytes. AppendAnsiChar writes this form, and PrivateCharAt recognizes
 * a pair for the functions that read it. The active code page is one process-wide value, chosen
 * from the environment on first use; functions without a code page argument use it.
 */
#include "CodePage.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace plat {
namespace {

// Indexed by byte - 0x80. The bytes that 1252 leaves undefined, such as 0x81, map to the control
// character of the same number, so each byte has one Unicode value and the table can be reversed
// without clashes.
constexpr std::array<char16_t, 128> kHigh1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
    0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, 0x00A0, 0x00A1, 0x00A2, 0x00A3,
    0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB,
    0x00BC, 0x00BD, 0x00BE, 0x00BF, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3,
    0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB,
    0x00EC, 0x00ED, 0x00EE, 0x00EF, 0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// Same layout as kHigh1252. The same byte can mean different letters: 0xA3 is U+0141 here and
// U+00A3 there, so text must be read with the code page it was written in.
constexpr std::array<char16_t, 128> kHigh1250 = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039,
    0x015A, 0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Base letters of U+00C0..U+017F, in the case of the character itself.
constexpr std::string_view kLatinBase =
    "AAAAAAACEEEEIIIIDNOOOOO*OUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

// Characters the family file can hold that a code page may lack: letters
// and signs held whole, then the combining accents. Index i travels as the
// pair (lead, kPrivateSecond[i % size]), lead kPrivateLead for the first
// kPrivateSecond.size() entries and kPrivateLead2 after them.
constexpr char32_t kPrivateChars[] = {
    0x0141,
    0x0142,
    0x0110,
    0x0111,
    0x0131,
    0x01A0,
    0x01A1,
    0x01AF,
    0x01B0,
    0x02B9,
    0x02BA,
    0x02BB,
    0x02BC,
    0x266D,
    0x266F,
    0x25A1,
    0x25A0,
    0x2113,
    0x2117,
    0x00D8,
    0x00F8,
    0x00DE,
    0x00FE,
    0x00C6,
    0x00E6,
    0x0152,
    0x0153,
    0x00F0,
    0x00B7,
    0x00AE,
    0x00B1,
    0x00A3,
    0x00B0,
    0x00A9,
    0x00BF,
    0x00A1,
    0x00DF,
    // Combining accents.
    0x0300,
    0x0301,
    0x0302,
    0x0303,
    0x0304,
    0x0306,
    0x0307,
    0x0308,
    0x030A,
    0x030B,
    0x030C,
    0x0310,
    0x0313,
    0x0315,
    0x031C,
    0x0323,
    0x0324,
    0x0325,
    0x0326,
    0x0327,
    0x0328,
    0x032E,
    0x0332,
    0x0333,
    0x0309,
    0xFE20,
    0xFE21,
    0xFE22,
    0xFE23,
};

// Second bytes of a private pair: bytes that are no letter and that no case
// mapping changes, in 1252 and in 1250 alike.
constexpr unsigned char kPrivateSecond[] = {
    0x80, 0x82, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8B, 0x91, 0x92, 0x93, 0x94, 0x95,
    0x96, 0x97, 0x98, 0x99, 0x9B, 0xA0, 0xA1, 0xA2, 0xA4, 0xA6, 0xA7, 0xA8, 0xA9, 0xAB,
    0xAC, 0xAD, 0xAE, 0xB0, 0xB1, 0xB2, 0xB4, 0xB6, 0xB7, 0xB8, 0xBB, 0xBD, 0xD7, 0xF7,
};
// The position in kPrivateChars is the encoding itself: inserting or reordering entries there, or
// second bytes here, would change the meaning of pairs already written. New characters belong at
// the end.
constexpr std::size_t kSecondCount = std::size(kPrivateSecond);
// Two lead bytes with 42 second bytes each give room for 84 characters, of which 66 are used. An
// index past that room could not be told apart from a lower one.
static_assert(std::size(kPrivateChars) <= 2 * kSecondCount);

// Letters composed of a base letter and one accent: the capitals of Latin-1
// and Latin Extended-A (each small letter follows from its capital), and
// the ones without such a partner.
struct Composition {
  // The precomposed letter, which is the capital in kCapitals.
  char32_t composed;
  // An ASCII letter, so a composition covers one accent only; a letter that already has one is not
  // a base here.
  char base;
  // The combining mark, as in U+0301 for an acute.
  char32_t accent;
};

// Only capitals whose small letter SmallOf can work out belong here. A pair at another distance
// would produce a wrong small letter when composing and a false match when decomposing.
constexpr Composition kCapitals[] = {
    {0xC0, 'A', 0x300},  {0xC1, 'A', 0x301},  {0xC2, 'A', 0x302},  {0xC3, 'A', 0x303},
    {0xC4, 'A', 0x308},  {0xC5, 'A', 0x30A},  {0xC7, 'C', 0x327},  {0xC8, 'E', 0x300},
    {0xC9, 'E', 0x301},  {0xCA, 'E', 0x302},  {0xCB, 'E', 0x308},  {0xCC, 'I', 0x300},
    {0xCD, 'I', 0x301},  {0xCE, 'I', 0x302},  {0xCF, 'I', 0x308},  {0xD1, 'N', 0x303},
    {0xD2, 'O', 0x300},  {0xD3, 'O', 0x301},  {0xD4, 'O', 0x302},  {0xD5, 'O', 0x303},
    {0xD6, 'O', 0x308},  {0xD9, 'U', 0x300},  {0xDA, 'U', 0x301},  {0xDB, 'U', 0x302},
    {0xDC, 'U', 0x308},  {0xDD, 'Y', 0x301},  {0x100, 'A', 0x304}, {0x102, 'A', 0x306},
    {0x104, 'A', 0x328}, {0x106, 'C', 0x301}, {0x108, 'C', 0x302}, {0x10A, 'C', 0x307},
    {0x10C, 'C', 0x30C}, {0x10E, 'D', 0x30C}, {0x112, 'E', 0x304}, {0x114, 'E', 0x306},
    {0x116, 'E', 0x307}, {0x118, 'E', 0x328}, {0x11A, 'E', 0x30C}, {0x11C, 'G', 0x302},
    {0x11E, 'G', 0x306}, {0x120, 'G', 0x307}, {0x122, 'G', 0x327}, {0x124, 'H', 0x302},
    {0x128, 'I', 0x303}, {0x12A, 'I', 0x304}, {0x12C, 'I', 0x306}, {0x12E, 'I', 0x328},
    {0x134, 'J', 0x302}, {0x136, 'K', 0x327}, {0x139, 'L', 0x301}, {0x13B, 'L', 0x327},
    {0x13D, 'L', 0x30C}, {0x143, 'N', 0x301}, {0x145, 'N', 0x327}, {0x147, 'N', 0x30C},
    {0x14C, 'O', 0x304}, {0x14E, 'O', 0x306}, {0x150, 'O', 0x30B}, {0x154, 'R', 0x301},
    {0x156, 'R', 0x327}, {0x158, 'R', 0x30C}, {0x15A, 'S', 0x301}, {0x15C, 'S', 0x302},
    {0x15E, 'S', 0x327}, {0x160, 'S', 0x30C}, {0x162, 'T', 0x327}, {0x164, 'T', 0x30C},
    {0x168, 'U', 0x303}, {0x16A, 'U', 0x304}, {0x16C, 'U', 0x306}, {0x16E, 'U', 0x30A},
    {0x170, 'U', 0x30B}, {0x172, 'U', 0x328}, {0x174, 'W', 0x302}, {0x176, 'Y', 0x302},
    {0x179, 'Z', 0x301}, {0x17B, 'Z', 0x307}, {0x17D, 'Z', 0x30C},
};

// SmallOf does not hold for these: the small partner of U+0178 is U+00FF, far below it, and the
// character after U+0130 is the dotless i. They are matched exactly, without deriving a partner.
constexpr Composition kUnpaired[] = {
    {0x130, 'I', 0x307},
    {0x178, 'Y', 0x308},
    {0xFF, 'y', 0x308},
};

// Canonical decompositions of the Latin letters whose accent the family
// file can hold: the letter, the letter it is built on (itself possibly
// composed, as the e with circumflex of a Vietnamese e with circumflex and
// tilde) and the one accent added to it. Sorted by the letter.
struct Decomposition {
  // The search key; the table must stay in ascending order of it.
  char32_t composed;
  // May itself be an entry of this table: U+1EAC leads to U+1EA0, and that to the letter A.
  char32_t base;
  char32_t accent;
};

// Used for writing only, and wider than kCapitals. Reading composes with the two short tables, so
// a letter found only here comes back as a base letter followed by its accent.
constexpr Decomposition kDecompositions[] = {
    {0x00C0, 0x0041, 0x300}, {0x00C1, 0x0041, 0x301}, {0x00C2, 0x0041, 0x302},
    {0x00C3, 0x0041, 0x303}, {0x00C4, 0x0041, 0x308}, {0x00C5, 0x0041, 0x30A},
    {0x00C7, 0x0043, 0x327}, {0x00C8, 0x0045, 0x300}, {0x00C9, 0x0045, 0x301},
    {0x00CA, 0x0045, 0x302}, {0x00CB, 0x0045, 0x308}, {0x00CC, 0x0049, 0x300},
    {0x00CD, 0x0049, 0x301}, {0x00CE, 0x0049, 0x302}, {0x00CF, 0x0049, 0x308},
    {0x00D1, 0x004E, 0x303}, {0x00D2, 0x004F, 0x300}, {0x00D3, 0x004F, 0x301},
    {0x00D4, 0x004F, 0x302}, {0x00D5, 0x004F, 0x303}, {0x00D6, 0x004F, 0x308},
    {0x00D9, 0x0055, 0x300}, {0x00DA, 0x0055, 0x301}, {0x00DB, 0x0055, 0x302},
    {0x00DC, 0x0055, 0x308}, {0x00DD, 0x0059, 0x301}, {0x00E0, 0x0061, 0x300},
    {0x00E1, 0x0061, 0x301}, {0x00E2, 0x0061, 0x302}, {0x00E3, 0x0061, 0x303},
    {0x00E4, 0x0061, 0x308}, {0x00E5, 0x0061, 0x30A}, {0x00E7, 0x0063, 0x327},
    {0x00E8, 0x0065, 0x300}, {0x00E9, 0x0065, 0x301}, {0x00EA, 0x0065, 0x302},
    {0x00EB, 0x0065, 0x308}, {0x00EC, 0x0069, 0x300}, {0x00ED, 0x0069, 0x301},
    {0x00EE, 0x0069, 0x302}, {0x00EF, 0x0069, 0x308}, {0x00F1, 0x006E, 0x303},
    {0x00F2, 0x006F, 0x300}, {0x00F3, 0x006F, 0x301}, {0x00F4, 0x006F, 0x302},
    {0x00F5, 0x006F, 0x303}, {0x00F6, 0x006F, 0x308}, {0x00F9, 0x0075, 0x300},
    {0x00FA, 0x0075, 0x301}, {0x00FB, 0x0075, 0x302}, {0x00FC, 0x0075, 0x308},
    {0x00FD, 0x0079, 0x301}, {0x00FF, 0x0079, 0x308}, {0x0100, 0x0041, 0x304},
    {0x0101, 0x0061, 0x304}, {0x0102, 0x0041, 0x306}, {0x0103, 0x0061, 0x306},
    {0x0104, 0x0041, 0x328}, {0x0105, 0x0061, 0x328}, {0x0106, 0x0043, 0x301},
    {0x0107, 0x0063, 0x301}, {0x0108, 0x0043, 0x302}, {0x0109, 0x0063, 0x302},
    {0x010A, 0x0043, 0x307}, {0x010B, 0x0063, 0x307}, {0x010C, 0x0043, 0x30C},
    {0x010D, 0x0063, 0x30C}, {0x010E, 0x0044, 0x30C}, {0x010F, 0x0064, 0x30C},
    {0x0112, 0x0045, 0x304}, {0x0113, 0x0065, 0x304}, {0x0114, 0x0045, 0x306},
    {0x0115, 0x0065, 0x306}, {0x0116, 0x0045, 0x307}, {0x0117, 0x0065, 0x307},
    {0x0118, 0x0045, 0x328}, {0x0119, 0x0065, 0x328}, {0x011A, 0x0045, 0x30C},
    {0x011B, 0x0065, 0x30C}, {0x011C, 0x0047, 0x302}, {0x011D, 0x0067, 0x302},
    {0x011E, 0x0047, 0x306}, {0x011F, 0x0067, 0x306}, {0x0120, 0x0047, 0x307},
    {0x0121, 0x0067, 0x307}, {0x0122, 0x0047, 0x327}, {0x0123, 0x0067, 0x327},
    {0x0124, 0x0048, 0x302}, {0x0125, 0x0068, 0x302}, {0x0128, 0x0049, 0x303},
    {0x0129, 0x0069, 0x303}, {0x012A, 0x0049, 0x304}, {0x012B, 0x0069, 0x304},
    {0x012C, 0x0049, 0x306}, {0x012D, 0x0069, 0x306}, {0x012E, 0x0049, 0x328},
    {0x012F, 0x0069, 0x328}, {0x0130, 0x0049, 0x307}, {0x0134, 0x004A, 0x302},
    {0x0135, 0x006A, 0x302}, {0x0136, 0x004B, 0x327}, {0x0137, 0x006B, 0x327},
    {0x0139, 0x004C, 0x301}, {0x013A, 0x006C, 0x301}, {0x013B, 0x004C, 0x327},
    {0x013C, 0x006C, 0x327}, {0x013D, 0x004C, 0x30C}, {0x013E, 0x006C, 0x30C},
    {0x0143, 0x004E, 0x301}, {0x0144, 0x006E, 0x301}, {0x0145, 0x004E, 0x327},
    {0x0146, 0x006E, 0x327}, {0x0147, 0x004E, 0x30C}, {0x0148, 0x006E, 0x30C},
    {0x014C, 0x004F, 0x304}, {0x014D, 0x006F, 0x304}, {0x014E, 0x004F, 0x306},
    {0x014F, 0x006F, 0x306}, {0x0150, 0x004F, 0x30B}, {0x0151, 0x006F, 0x30B},
    {0x0154, 0x0052, 0x301}, {0x0155, 0x0072, 0x301}, {0x0156, 0x0052, 0x327},
    {0x0157, 0x0072, 0x327}, {0x0158, 0x0052, 0x30C}, {0x0159, 0x0072, 0x30C},
    {0x015A, 0x0053, 0x301}, {0x015B, 0x0073, 0x301}, {0x015C, 0x0053, 0x302},
    {0x015D, 0x0073, 0x302}, {0x015E, 0x0053, 0x327}, {0x015F, 0x0073, 0x327},
    {0x0160, 0x0053, 0x30C}, {0x0161, 0x0073, 0x30C}, {0x0162, 0x0054, 0x327},
    {0x0163, 0x0074, 0x327}, {0x0164, 0x0054, 0x30C}, {0x0165, 0x0074, 0x30C},
    {0x0168, 0x0055, 0x303}, {0x0169, 0x0075, 0x303}, {0x016A, 0x0055, 0x304},
    {0x016B, 0x0075, 0x304}, {0x016C, 0x0055, 0x306}, {0x016D, 0x0075, 0x306},
    {0x016E, 0x0055, 0x30A}, {0x016F, 0x0075, 0x30A}, {0x0170, 0x0055, 0x30B},
    {0x0171, 0x0075, 0x30B}, {0x0172, 0x0055, 0x328}, {0x0173, 0x0075, 0x328},
    {0x0174, 0x0057, 0x302}, {0x0175, 0x0077, 0x302}, {0x0176, 0x0059, 0x302},
    {0x0177, 0x0079, 0x302}, {0x0178, 0x0059, 0x308}, {0x0179, 0x005A, 0x301},
    {0x017A, 0x007A, 0x301}, {0x017B, 0x005A, 0x307}, {0x017C, 0x007A, 0x307},
    {0x017D, 0x005A, 0x30C}, {0x017E, 0x007A, 0x30C}, {0x01CD, 0x0041, 0x30C},
    {0x01CE, 0x0061, 0x30C}, {0x01CF, 0x0049, 0x30C}, {0x01D0, 0x0069, 0x30C},
    {0x01D1, 0x004F, 0x30C}, {0x01D2, 0x006F, 0x30C}, {0x01D3, 0x0055, 0x30C},
    {0x01D4, 0x0075, 0x30C}, {0x01D5, 0x00DC, 0x304}, {0x01D6, 0x00FC, 0x304},
    {0x01D7, 0x00DC, 0x301}, {0x01D8, 0x00FC, 0x301}, {0x01D9, 0x00DC, 0x30C},
    {0x01DA, 0x00FC, 0x30C}, {0x01DB, 0x00DC, 0x300}, {0x01DC, 0x00FC, 0x300},
    {0x01DE, 0x00C4, 0x304}, {0x01DF, 0x00E4, 0x304}, {0x01E0, 0x0226, 0x304},
    {0x01E1, 0x0227, 0x304}, {0x01E2, 0x00C6, 0x304}, {0x01E3, 0x00E6, 0x304},
    {0x01E6, 0x0047, 0x30C}, {0x01E7, 0x0067, 0x30C}, {0x01E8, 0x004B, 0x30C},
    {0x01E9, 0x006B, 0x30C}, {0x01EA, 0x004F, 0x328}, {0x01EB, 0x006F, 0x328},
    {0x01EC, 0x01EA, 0x304}, {0x01ED, 0x01EB, 0x304}, {0x01EE, 0x01B7, 0x30C},
    {0x01EF, 0x0292, 0x30C}, {0x01F0, 0x006A, 0x30C}, {0x01F4, 0x0047, 0x301},
    {0x01F5, 0x0067, 0x301}, {0x01F8, 0x004E, 0x300}, {0x01F9, 0x006E, 0x300},
    {0x01FA, 0x00C5, 0x301}, {0x01FB, 0x00E5, 0x301}, {0x01FC, 0x00C6, 0x301},
    {0x01FD, 0x00E6, 0x301}, {0x01FE, 0x00D8, 0x301}, {0x01FF, 0x00F8, 0x301},
    {0x0218, 0x0053, 0x326}, {0x0219, 0x0073, 0x326}, {0x021A, 0x0054, 0x326},
    {0x021B, 0x0074, 0x326}, {0x021E, 0x0048, 0x30C}, {0x021F, 0x0068, 0x30C},
    {0x0226, 0x0041, 0x307}, {0x0227, 0x0061, 0x307}, {0x0228, 0x0045, 0x327},
    {0x0229, 0x0065, 0x327}, {0x022A, 0x00D6, 0x304}, {0x022B, 0x00F6, 0x304},
    {0x022C, 0x00D5, 0x304}, {0x022D, 0x00F5, 0x304}, {0x022E, 0x004F, 0x307},
    {0x022F, 0x006F, 0x307}, {0x0230, 0x022E, 0x304}, {0x0231, 0x022F, 0x304},
    {0x0232, 0x0059, 0x304}, {0x0233, 0x0079, 0x304}, {0x1E00, 0x0041, 0x325},
    {0x1E01, 0x0061, 0x325}, {0x1E02, 0x0042, 0x307}, {0x1E03, 0x0062, 0x307},
    {0x1E04, 0x0042, 0x323}, {0x1E05, 0x0062, 0x323}, {0x1E08, 0x00C7, 0x301},
    {0x1E09, 0x00E7, 0x301}, {0x1E0A, 0x0044, 0x307}, {0x1E0B, 0x0064, 0x307},
    {0x1E0C, 0x0044, 0x323}, {0x1E0D, 0x0064, 0x323}, {0x1E10, 0x0044, 0x327},
    {0x1E11, 0x0064, 0x327}, {0x1E14, 0x0112, 0x300}, {0x1E15, 0x0113, 0x300},
    {0x1E16, 0x0112, 0x301}, {0x1E17, 0x0113, 0x301}, {0x1E1C, 0x0228, 0x306},
    {0x1E1D, 0x0229, 0x306}, {0x1E1E, 0x0046, 0x307}, {0x1E1F, 0x0066, 0x307},
    {0x1E20, 0x0047, 0x304}, {0x1E21, 0x0067, 0x304}, {0x1E22, 0x0048, 0x307},
    {0x1E23, 0x0068, 0x307}, {0x1E24, 0x0048, 0x323}, {0x1E25, 0x0068, 0x323},
    {0x1E26, 0x0048, 0x308}, {0x1E27, 0x0068, 0x308}, {0x1E28, 0x0048, 0x327},
    {0x1E29, 0x0068, 0x327}, {0x1E2A, 0x0048, 0x32E}, {0x1E2B, 0x0068, 0x32E},
    {0x1E2E, 0x00CF, 0x301}, {0x1E2F, 0x00EF, 0x301}, {0x1E30, 0x004B, 0x301},
    {0x1E31, 0x006B, 0x301}, {0x1E32, 0x004B, 0x323}, {0x1E33, 0x006B, 0x323},
    {0x1E36, 0x004C, 0x323}, {0x1E37, 0x006C, 0x323}, {0x1E38, 0x1E36, 0x304},
    {0x1E39, 0x1E37, 0x304}, {0x1E3E, 0x004D, 0x301}, {0x1E3F, 0x006D, 0x301},
    {0x1E40, 0x004D, 0x307}, {0x1E41, 0x006D, 0x307}, {0x1E42, 0x004D, 0x323},
    {0x1E43, 0x006D, 0x323}, {0x1E44, 0x004E, 0x307}, {0x1E45, 0x006E, 0x307},
    {0x1E46, 0x004E, 0x323}, {0x1E47, 0x006E, 0x323}, {0x1E4C, 0x00D5, 0x301},
    {0x1E4D, 0x00F5, 0x301}, {0x1E4E, 0x00D5, 0x308}, {0x1E4F, 0x00F5, 0x308},
    {0x1E50, 0x014C, 0x300}, {0x1E51, 0x014D, 0x300}, {0x1E52, 0x014C, 0x301},
    {0x1E53, 0x014D, 0x301}, {0x1E54, 0x0050, 0x301}, {0x1E55, 0x0070, 0x301},
    {0x1E56, 0x0050, 0x307}, {0x1E57, 0x0070, 0x307}, {0x1E58, 0x0052, 0x307},
    {0x1E59, 0x0072, 0x307}, {0x1E5A, 0x0052, 0x323}, {0x1E5B, 0x0072, 0x323},
    {0x1E5C, 0x1E5A, 0x304}, {0x1E5D, 0x1E5B, 0x304}, {0x1E60, 0x0053, 0x307},
    {0x1E61, 0x0073, 0x307}, {0x1E62, 0x0053, 0x323}, {0x1E63, 0x0073, 0x323},
    {0x1E64, 0x015A, 0x307}, {0x1E65, 0x015B, 0x307}, {0x1E66, 0x0160, 0x307},
    {0x1E67, 0x0161, 0x307}, {0x1E68, 0x1E62, 0x307}, {0x1E69, 0x1E63, 0x307},
    {0x1E6A, 0x0054, 0x307}, {0x1E6B, 0x0074, 0x307}, {0x1E6C, 0x0054, 0x323},
    {0x1E6D, 0x0074, 0x323}, {0x1E72, 0x0055, 0x324}, {0x1E73, 0x0075, 0x324},
    {0x1E78, 0x0168, 0x301}, {0x1E79, 0x0169, 0x301}, {0x1E7A, 0x016A, 0x308},
    {0x1E7B, 0x016B, 0x308}, {0x1E7C, 0x0056, 0x303}, {0x1E7D, 0x0076, 0x303},
    {0x1E7E, 0x0056, 0x323}, {0x1E7F, 0x0076, 0x323}, {0x1E80, 0x0057, 0x300},
    {0x1E81, 0x0077, 0x300}, {0x1E82, 0x0057, 0x301}, {0x1E83, 0x0077, 0x301},
    {0x1E84, 0x0057, 0x308}, {0x1E85, 0x0077, 0x308}, {0x1E86, 0x0057, 0x307},
    {0x1E87, 0x0077, 0x307}, {0x1E88, 0x0057, 0x323}, {0x1E89, 0x0077, 0x323},
    {0x1E8A, 0x0058, 0x307}, {0x1E8B, 0x0078, 0x307}, {0x1E8C, 0x0058, 0x308},
    {0x1E8D, 0x0078, 0x308}, {0x1E8E, 0x0059, 0x307}, {0x1E8F, 0x0079, 0x307},
    {0x1E90, 0x005A, 0x302}, {0x1E91, 0x007A, 0x302}, {0x1E92, 0x005A, 0x323},
    {0x1E93, 0x007A, 0x323}, {0x1E97, 0x0074, 0x308}, {0x1E98, 0x0077, 0x30A},
    {0x1E99, 0x0079, 0x30A}, {0x1E9B, 0x017F, 0x307}, {0x1EA0, 0x0041, 0x323},
    {0x1EA1, 0x0061, 0x323}, {0x1EA2, 0x0041, 0x309}, {0x1EA3, 0x0061, 0x309},
    {0x1EA4, 0x00C2, 0x301}, {0x1EA5, 0x00E2, 0x301}, {0x1EA6, 0x00C2, 0x300},
    {0x1EA7, 0x00E2, 0x300}, {0x1EA8, 0x00C2, 0x309}, {0x1EA9, 0x00E2, 0x309},
    {0x1EAA, 0x00C2, 0x303}, {0x1EAB, 0x00E2, 0x303}, {0x1EAC, 0x1EA0, 0x302},
    {0x1EAD, 0x1EA1, 0x302}, {0x1EAE, 0x0102, 0x301}, {0x1EAF, 0x0103, 0x301},
    {0x1EB0, 0x0102, 0x300}, {0x1EB1, 0x0103, 0x300}, {0x1EB2, 0x0102, 0x309},
    {0x1EB3, 0x0103, 0x309}, {0x1EB4, 0x0102, 0x303}, {0x1EB5, 0x0103, 0x303},
    {0x1EB6, 0x1EA0, 0x306}, {0x1EB7, 0x1EA1, 0x306}, {0x1EB8, 0x0045, 0x323},
    {0x1EB9, 0x0065, 0x323}, {0x1EBA, 0x0045, 0x309}, {0x1EBB, 0x0065, 0x309},
    {0x1EBC, 0x0045, 0x303}, {0x1EBD, 0x0065, 0x303}, {0x1EBE, 0x00CA, 0x301},
    {0x1EBF, 0x00EA, 0x301}, {0x1EC0, 0x00CA, 0x300}, {0x1EC1, 0x00EA, 0x300},
    {0x1EC2, 0x00CA, 0x309}, {0x1EC3, 0x00EA, 0x309}, {0x1EC4, 0x00CA, 0x303},
    {0x1EC5, 0x00EA, 0x303}, {0x1EC6, 0x1EB8, 0x302}, {0x1EC7, 0x1EB9, 0x302},
    {0x1EC8, 0x0049, 0x309}, {0x1EC9, 0x0069, 0x309}, {0x1ECA, 0x0049, 0x323},
    {0x1ECB, 0x0069, 0x323}, {0x1ECC, 0x004F, 0x323}, {0x1ECD, 0x006F, 0x323},
    {0x1ECE, 0x004F, 0x309}, {0x1ECF, 0x006F, 0x309}, {0x1ED0, 0x00D4, 0x301},
    {0x1ED1, 0x00F4, 0x301}, {0x1ED2, 0x00D4, 0x300}, {0x1ED3, 0x00F4, 0x300},
    {0x1ED4, 0x00D4, 0x309}, {0x1ED5, 0x00F4, 0x309}, {0x1ED6, 0x00D4, 0x303},
    {0x1ED7, 0x00F4, 0x303}, {0x1ED8, 0x1ECC, 0x302}, {0x1ED9, 0x1ECD, 0x302},
    {0x1EDA, 0x01A0, 0x301}, {0x1EDB, 0x01A1, 0x301}, {0x1EDC, 0x01A0, 0x300},
    {0x1EDD, 0x01A1, 0x300}, {0x1EDE, 0x01A0, 0x309}, {0x1EDF, 0x01A1, 0x309},
    {0x1EE0, 0x01A0, 0x303}, {0x1EE1, 0x01A1, 0x303}, {0x1EE2, 0x01A0, 0x323},
    {0x1EE3, 0x01A1, 0x323}, {0x1EE4, 0x0055, 0x323}, {0x1EE5, 0x0075, 0x323},
    {0x1EE6, 0x0055, 0x309}, {0x1EE7, 0x0075, 0x309}, {0x1EE8, 0x01AF, 0x301},
    {0x1EE9, 0x01B0, 0x301}, {0x1EEA, 0x01AF, 0x300}, {0x1EEB, 0x01B0, 0x300},
    {0x1EEC, 0x01AF, 0x309}, {0x1EED, 0x01B0, 0x309}, {0x1EEE, 0x01AF, 0x303},
    {0x1EEF, 0x01B0, 0x303}, {0x1EF0, 0x01AF, 0x323}, {0x1EF1, 0x01B0, 0x323},
    {0x1EF2, 0x0059, 0x300}, {0x1EF3, 0x0079, 0x300}, {0x1EF4, 0x0059, 0x323},
    {0x1EF5, 0x0079, 0x323}, {0x1EF6, 0x0059, 0x309}, {0x1EF7, 0x0079, 0x309},
    {0x1EF8, 0x0059, 0x303}, {0x1EF9, 0x0079, 0x303},
};

// FindDecomposition searches by halves and would miss letters in an unsorted table, so a row out
// of place stops the build.
static_assert(std::is_sorted(std::begin(kDecompositions), std::end(kDecompositions),
                             [](const Decomposition& a, const Decomposition& b) {
                               return a.composed < b.composed;
                             }));

const Decomposition* FindDecomposition(char32_t u) {
  const auto* end = std::end(kDecompositions);
  const auto* at =
      std::lower_bound(std::begin(kDecompositions), end, u,
                       [](const Decomposition& d, char32_t v) { return d.composed < v; });
  // lower_bound gives the first entry not below u, which may be a different letter or the end;
  // only an exact match counts.
  return at != end && at->composed == u ? at : nullptr;
}

// The small letter of a capital in kCapitals: Latin-1 lies 0x20 above,
// Latin Extended-A right after.
char32_t SmallOf(char32_t capital) { return capital < 0x100 ? capital + 0x20 : capital + 1; }

// Look-alikes of private characters for output limited to the code page.
constexpr struct {
  // The private character that is to be replaced.
  char32_t u;
  // A Unicode value that is looked up in the code page again, so it need not be ASCII: U+0110
  // becomes U+00D0, which 1252 holds as a byte.
  char32_t alike;
} kLookAlikes[] = {
    {0x0141, 'L'},  {0x0142, 'l'}, {0x0110, 0xD0}, {0x0111, 'd'},  {0x0131, 'i'}, {0x01A0, 'O'},
    {0x01A1, 'o'},  {0x01AF, 'U'}, {0x01B0, 'u'},  {0x02B9, '\''}, {0x02BA, '"'}, {0x02BB, '\''},
    {0x02BC, '\''}, {0x266D, 'b'}, {0x266F, '#'},  {0x2113, 'l'},  {0x00D8, 'O'}, {0x00F8, 'o'},
    {0x00F0, 'd'},  {0x00C6, 'A'}, {0x00E6, 'a'},  {0x0152, 'O'},  {0x0153, 'o'}, {0x00DF, 's'},
};

// What the private letters sort as (SortCharOf).
constexpr struct {
  // A small letter must directly follow its capital in this table, because CapitalOfPrivate looks
  // at the entry before it.
  char32_t u;
  // The case matters: a small letter here marks the character as small when texts are compared.
  char sortAs;
} kSortAs[] = {
    {0x0141, 'L'}, {0x0142, 'l'},  {0x0110, 'D'},  {0x0111, 'd'},  {0x0131, 'i'},  {0x01A0, 'O'},
    {0x01A1, 'o'}, {0x01AF, 'U'},  {0x01B0, 'u'},  {0x02B9, '\''}, {0x02BA, '"'},  {0x02BB, '\''},
    {0x02BC, '\''}, {0x2113, 'l'}, {0x00D8, 'O'},  {0x00F8, 'o'},  {0x00DE, 'T'},  {0x00FE, 't'},
    {0x00C6, 'A'}, {0x00E6, 'a'},  {0x0152, 'O'},  {0x0153, 'o'},  {0x00F0, 'd'},  {0x00DF, 's'},
};

// Also answers false for 0, so the result of PrivateCharAt can be passed in without a check of its
// own.
bool IsCombining(char32_t u) { return (u >= 0x300 && u < 0x370) || (u >= 0xFE20 && u < 0xFE30); }

// 0 means not chosen yet; ActiveCodePage replaces it on first use.
std::atomic<int> g_codePage{0};

const std::array<char16_t, 128>& HighTable(int codePage) {
  // Any value other than the Central European one is read as 1252.
  return codePage == kCodePageCentralEuropean ? kHigh1250 : kHigh1252;
}

const std::unordered_map<char32_t, unsigned char>& ReverseTable(int codePage) {
  static const auto build = [](const std::array<char16_t, 128>& table) {
    std::unordered_map<char32_t, unsigned char> map;
    // The position gives the byte back: index 0 is 0x80 and index 127 is 0xFF. ASCII is not in the
    // map, so callers deal with it first.
    for (int i = 0; i < 128; ++i) map.emplace(table[i], static_cast<unsigned char>(0x80 + i));
    return map;
  };
  // Both maps are built on the first call and kept; the language makes the initialization of local
  // statics thread-safe, and afterwards they are only read.
  static const auto r1252 = build(kHigh1252);
  static const auto r1250 = build(kHigh1250);
  return codePage == kCodePageCentralEuropean ? r1250 : r1252;
}

char BaseOf(char32_t u) {
  if (u < 0x80) return static_cast<char>(u);
  // The result need not be a letter: the multiplication sign gives '*' and the division sign '/',
  // which is why callers test for A to Z or a to z.
  if (u >= 0xC0 && u < 0x180) return kLatinBase[u - 0xC0];
  if (u == 0x178) return 'Y';
  return 0;
}

// From U+00C0 to U+017F the case is read from the base letter, which kLatinBase stores in the case
// of the character itself.
bool UnicodeIsUpper(char32_t u) {
  if (u < 0x80) return u >= 'A' && u <= 'Z';
  if (u == 0xD7 || u == 0xDF) return false;
  if (u >= 0xC0 && u < 0x180) {
    char b = BaseOf(u);
    return b >= 'A' && b <= 'Z';
  }
  return u == 0x178;
}

bool UnicodeIsLower(char32_t u) {
  if (u < 0x80) return u >= 'a' && u <= 'z';
  if (u == 0xF7) return false;
  // These signs count as small letters although they lie outside the base table and have no
  // capital here.
  if (u == 0xAA || u == 0xBA || u == 0xB5 || u == 0x192) return true;
  if (u >= 0xC0 && u < 0x180) {
    char b = BaseOf(u);
    return b >= 'a' && b <= 'z';
  }
  return false;
}

char32_t UnicodeUpper(char32_t u) {
  if (u < 0x80) return (u >= 'a' && u <= 'z') ? u - 0x20 : u;
  // The block U+00E0 to U+00FE has its capitals 0x20 below. The division sign sits among the
  // letters and is left out; U+00DF lies just before the block and stays as it is.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return u - 0x20;
  if (u == 0xFF) return 0x178;
  // In Latin Extended-A the neighbour below is taken only if it is a capital of the same base
  // letter. U+0142 gives U+0141, while U+0149 stays, because U+0148 before it is a small letter
  // too.
  if (u > 0x100 && u < 0x180 && UnicodeIsLower(u) && UnicodeIsUpper(u - 1) &&
      BaseOf(u - 1) == BaseOf(u) - 0x20)
    return u - 1;
  return u;
}

char32_t UnicodeLower(char32_t u) {
  if (u < 0x80) return (u >= 'A' && u <= 'Z') ? u + 0x20 : u;
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return u + 0x20;
  if (u == 0x178) return 0xFF;
  // The mirror of the test in UnicodeUpper. The bound of 0x17F keeps u + 1 inside the base table.
  if (u >= 0x100 && u < 0x17F && UnicodeIsUpper(u) && UnicodeIsLower(u + 1) &&
      BaseOf(u + 1) == BaseOf(u) + 0x20)
    return u + 1;
  return u;
}

unsigned char MapByte(unsigned char c, char32_t (*fn)(char32_t)) {
  // ASCII is the same in both code pages and in Unicode.
  if (c < 0x80) return static_cast<unsigned char>(fn(c));
  // A byte above ASCII is mapped through Unicode: decoded, changed in case and looked up again in
  // the same code page.
  int cp = ActiveCodePage();
  int r = UnicodeToAnsiChar(fn(AnsiCharToUnicode(c, cp)), cp);
  // When the code page has no byte for the other case, the original byte is kept, so the result is
  // one valid byte in every case.
  return r < 0 ? c : static_cast<unsigned char>(r);
}

}  // namespace

int CodePageForLocale(std::string_view locale) {
  static constexpr std::string_view kCentral[] = {"cs", "sk", "pl", "hu", "sl",
                                                  "hr", "bs", "sr", "ro", "sq"};
  // Only the language part counts: "pl_PL.UTF-8" is cut to "pl". Without a separator the whole
  // text is compared, so "C" falls through to the Western page.
  std::string_view lang = locale.substr(0, locale.find_first_of("_.@"));
  for (auto code : kCentral)
    if (lang == code) return kCodePageCentralEuropean;
  return kCodePageWestern;
}

// The first call decides and stores the result, so later changes of the environment have no
// effect; only SetActiveCodePage can still change it.
int ActiveCodePage() {
  int cp = g_codePage.load();
  if (cp != 0) return cp;
  cp = kCodePageWestern;
  // The variable forced stays in scope in the else branch below, where it may be null. "1250" and
  // "1252" settle the matter; any other value is treated like an unset one and leaves the choice
  // to the locale.
  if (const char* forced = std::getenv("KORVANE_CODEPAGE");
      forced && std::string_view(forced) == "1250") {
    cp = kCodePageCentralEuropean;
  } else if (!forced || std::string_view(forced) != "1252") {
    // The usual order of precedence for locale variables. The first that is not empty decides,
    // even if a later one names a Central European language.
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      if (const char* v = std::getenv(var); v && *v) {
        cp = CodePageForLocale(v);
        break;
      }
    }
  }
  g_codePage.store(cp);
  return cp;
}

void SetActiveCodePage(int codePage) {
  // Other numbers are ignored, 0 included, so a call cannot put the choice back to the
  // environment.
  if (codePage == kCodePageWestern || codePage == kCodePageCentralEuropean)
    g_codePage.store(codePage);
}

// Reads one byte by itself; a byte of a private pair has to go through NextAnsiChar to get its
// real meaning.
char32_t AnsiCharToUnicode(unsigned char c, int codePage) {
  return c < 0x80 ? c : HighTable(codePage)[c - 0x80];
}

int UnicodeToAnsiChar(char32_t u, int codePage) {
  if (u < 0x80) return static_cast<int>(u);
  const auto& rev = ReverseTable(codePage);
  auto it = rev.find(u);
  // -1 says that the code page lacks the character. It cannot be mistaken for a byte, since those
  // come back as 0 to 255.
  return it == rev.end() ? -1 : it->second;
}

void AppendUtf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    // The lead byte takes the bits above the low six, and each later byte six more: U+0141 becomes
    // 0xC0 | 5 and 0x80 | 1, that is C5 81.
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

// pos must lie inside the text, and it moves forward on every path, so a loop over the text ends.
// After a malformed sequence it moves by one byte only, so that a valid character starting in the
// next byte is still found.
char32_t NextUtf8(std::string_view s, std::size_t& pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = byte(pos);
  if (c < 0x80) {
    ++pos;
    return c;
  }
  // The number of continuation bytes follows from the high bits of the lead byte; -1 stands for a
  // stray continuation byte or a value that cannot lead.
  int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  // The last byte needed is at pos + extra, so this also catches a sequence cut off by the end of
  // the text.
  if (extra < 0 || pos + extra >= s.size()) {
    ++pos;
    return kUnmappableUnicode;
  }
  // The mask keeps the payload of the lead byte: 0x1F, 0x0F and 0x07 for one, two and three
  // further bytes.
  char32_t u = c & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char cc = byte(pos + i);
    if ((cc & 0xC0) != 0x80) {
      ++pos;
      return kUnmappableUnicode;
    }
    u = (u << 6) | (cc & 0x3F);
  }
  // The smallest value that needs each length. C0 80 decodes to 0, which is below 0x80, and is
  // therefore refused as overlong; surrogates and values above U+10FFFF are refused with it.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (u < kMin[extra] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
    ++pos;
    return kUnmappableUnicode;
  }
  pos += extra + 1;
  return u;
}

// Returns 0 when no pair starts at pos: past the end, at the last byte, on an ordinary byte, or
// when the second byte is not one of the list. A lead byte standing alone is thus treated as
// ordinary text.
char32_t PrivateCharAt(std::string_view s, std::size_t pos) {
  if (pos + 1 >= s.size()) return 0;
  const auto lead = static_cast<unsigned char>(s[pos]);
  if (lead != kPrivateLead && lead != kPrivateLead2) return 0;
  const auto second = static_cast<unsigned char>(s[pos + 1]);
  const auto* end = std::end(kPrivateSecond);
  const auto* at = std::find(std::begin(kPrivateSecond), end, second);
  if (at == end) return 0;
  // The reverse of AppendPrivateChar: the fourth second byte after the second lead gives 3 + 42 =
  // 45.
  const std::size_t index = static_cast<std::size_t>(at - std::begin(kPrivateSecond)) +
                            (lead == kPrivateLead2 ? kSecondCount : 0);
  // The second lead has more combinations than there are characters left, so the index is checked
  // against the list.
  return index < std::size(kPrivateChars) ? kPrivateChars[index] : 0;
}

bool AppendPrivateChar(std::string& out, char32_t u) {
  const auto* end = std::end(kPrivateChars);
  const auto* at = std::find(std::begin(kPrivateChars), end, u);
  // Nothing has been appended at this point, so the caller can go on to try another form.
  if (at == end) return false;
  const auto index = static_cast<std::size_t>(at - std::begin(kPrivateChars));
  // Index 41 is the last to use the first lead; index 42 takes the second lead and starts again at
  // the first second byte.
  out += static_cast<char>(index < kSecondCount ? kPrivateLead : kPrivateLead2);
  out += static_cast<char>(kPrivateSecond[index % kSecondCount]);
  return true;
}

// Returns 0 when the two do not combine, which callers use as the test for it. A letter that is
// already composed does not match an ASCII base, so a second accent stays separate.
char32_t ComposeLetter(char32_t base, char32_t accent) {
  for (const auto& c : kCapitals) {
    if (c.accent != accent) continue;
    if (base == static_cast<char32_t>(c.base)) return c.composed;
    // The small letter of the same entry: e with U+0301 matches base E plus 0x20 and gives U+00C9
    // + 0x20 = U+00E9.
    if (base == static_cast<char32_t>(c.base) + 0x20) return SmallOf(c.composed);
  }
  for (const auto& c : kUnpaired)
    if (c.accent == accent && base == static_cast<char32_t>(c.base)) return c.composed;
  return 0;
}

bool DecomposeLetter(char32_t u, char32_t& base, char32_t& accent) {
  for (const auto& c : kUnpaired) {
    if (c.composed == u) {
      base = static_cast<unsigned char>(c.base);
      accent = c.accent;
      return true;
    }
  }
  for (const auto& c : kCapitals) {
    // One entry answers for both cases; the 0x20 added to the base below keeps the case of the
    // letter asked for.
    if (c.composed == u || SmallOf(c.composed) == u) {
      base = static_cast<unsigned char>(c.base) + (c.composed == u ? 0 : 0x20);
      accent = c.accent;
      return true;
    }
  }
  // base and accent are left as they were, so the caller may read them only after a true result.
  return false;
}

// Tries the forms from the shortest on: one byte of the code page, a private pair, then the base
// letter followed by its accent. False means that a placeholder was appended, so out grows in
// either case.
bool AppendAnsiChar(std::string& out, char32_t u, int codePage) {
  if (const int b = UnicodeToAnsiChar(u, codePage); b >= 0) {
    out += static_cast<char>(b);
    return true;
  }
  if (AppendPrivateChar(out, u)) return true;
  // Capital eth and D with stroke look the same and are one letter in ANSEL.
  if (u == 0xD0) return AppendAnsiChar(out, 0x110, codePage);
  // The half rings that romanize ayn and alif (U+02BF, U+02BE) are ANSEL's
  // ayn and alif, held as U+02BB and U+02BC.
  if (u == 0x2BF) return AppendAnsiChar(out, 0x2BB, codePage);
  // U+02BC is in the private list, so this second call cannot fail.
  if (u == 0x2BE) return AppendAnsiChar(out, 0x2BC, codePage);
  // Else the letter it is built on, then its accent: a letter with two
  // accents (Vietnamese) or one the code page lacks (s with comma below)
  // keeps every accent the family file holds.
  if (const Decomposition* d = FindDecomposition(u)) {
    // The length is kept because the base may already be written when a later step fails. Rolling
    // back removes it, together with a placeholder from the inner call, and leaves exactly one
    // placeholder.
    const std::size_t at = out.size();
    // The base goes through this function again and may be split further. U+1EBF in 1252 becomes
    // the byte 0xEA and the pair of U+0301; in 1250, which lacks U+00EA, it becomes e and two
    // pairs, five bytes in all.
    if (AppendAnsiChar(out, d->base, codePage) && AppendPrivateChar(out, d->accent)) return true;
    out.resize(at);
  }
  // Reached, for example, by U+01EE: its accent could be held, but the letter it is built on is in
  // neither code page nor the private list.
  out += kUnmappableAnsi;
  return false;
}

// pos must lie inside the text. It advances by two bytes for a pair and by one for anything else,
// and an accent comes back as a character of its own.
char32_t NextAnsiChar(std::string_view s, std::size_t& pos, int codePage) {
  if (const char32_t u = PrivateCharAt(s, pos)) {
    pos += 2;
    return u;
  }
  return AnsiCharToUnicode(static_cast<unsigned char>(s[pos++]), codePage);
}

bool IsCharacterBoundary(std::string_view s, std::size_t pos) {
  // Both ends of a text count as boundaries, also for a position past the end.
  if (pos == 0 || pos >= s.size()) return true;
  if (PrivateCharAt(s, pos - 1) != 0) return false;  // the second byte of a pair
  // An accent belongs to the letter before it, so cutting in front of one would separate the two.
  return !IsCombining(PrivateCharAt(s, pos));
}

// For a position inside the text the result is greater than pos, which the loops below rely on to
// end. A plain letter with two accents takes 1 + 2 + 2 = 5 bytes and counts as one character.
std::size_t CharacterEnd(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return s.size();
  pos += PrivateCharAt(s, pos) != 0 ? 2 : 1;
  while (pos < s.size() && IsCombining(PrivateCharAt(s, pos))) pos += 2;
  return pos;
}

namespace {

// Whether a text holds a private pair (a letter or an accent the code page
// lacks): without one every byte is a character.
bool HoldsPrivatePair(std::string_view s) {
  // Looks for lead bytes only. A lead without a valid second byte also answers true, which costs
  // the slower walk but does not change the result.
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b == kPrivateLead || b == kPrivateLead2;
  });
}

}  // namespace

std::size_t CharacterCount(std::string_view s) {
  if (!HoldsPrivatePair(s)) return s.size();
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < s.size(); pos = CharacterEnd(s, pos)) ++count;
  return count;
}

std::string_view FirstCharacters(std::string_view s, std::size_t n) {
  // Without pairs a character is a byte, and substr itself limits n to the length of the text.
  if (!HoldsPrivatePair(s)) return s.substr(0, n);
  std::size_t end = 0;
  // Each step takes a letter with all its accents; a text with fewer than n characters is returned
  // whole.
  for (; n > 0 && end < s.size(); --n) end = CharacterEnd(s, end);
  return s.substr(0, end);
}

// The limit is in bytes, but the cut falls between characters. For the letter a followed by an e
// with one accent pair, four bytes, a limit of 3 yields only the a.
std::string_view FitBytes(std::string_view s, std::size_t n) {
  if (n >= s.size()) return s;
  std::size_t end = 0;
  // next is tried before it is accepted, so end stays at the last boundary that fits; if even the
  // first character is too long, the result is empty.
  for (std::size_t next; (next = CharacterEnd(s, end)) <= n && end < s.size();) end = next;
  return s.substr(0, end);
}

void DropLastCharacter(std::string& s) {
  if (s.empty()) return;
  std::size_t last = 0;
  // Walks from the front, since accents may follow the last letter and its start is then not the
  // last byte. The loop stops when the next boundary is the end, and last is the start of the
  // final character; a single character leaves 0.
  for (std::size_t next; (next = CharacterEnd(s, last)) < s.size();) last = next;
  s.resize(last);
}

// 0 means that no sort letter is listed, as for the accents and the music signs; callers then
// choose another treatment.
unsigned char SortCharOf(char32_t u) {
  for (const auto& a : kSortAs)
    if (a.u == u) return static_cast<unsigned char>(a.sortAs);
  return 0;
}

namespace {

// Copies ordinary bytes of `ansi` and hands each private character to `onPrivate`.
template <class OnPrivate>
std::string MapPrivateChars(std::string_view ansi, OnPrivate onPrivate) {
  std::string out;
  out.reserve(ansi.size());
  for (std::size_t pos = 0; pos < ansi.size();) {
    const char32_t u = PrivateCharAt(ansi, pos);
    if (u == 0) {
      // A lead byte without a valid partner comes here as well and is copied unchanged.
      out += ansi[pos++];
      continue;
    }
    // Both bytes are consumed before the call, so a callback that appends nothing drops the pair
    // from the output.
    pos += 2;
    onPrivate(out, u);
  }
  return out;
}

// The code page's look-alike of a private letter; a combining mark adds
// nothing, so the base letter stands alone.
void AppendLookAlike(std::string& out, char32_t u, int codePage) {
  if (IsCombining(u)) return;
  const auto* alike = std::find_if(std::begin(kLookAlikes), std::end(kLookAlikes),
                                   [u](const auto& a) { return a.u == u; });
  // -1 covers two cases: no look-alike is listed, or the code page lacks the one listed. Both end
  // in the placeholder.
  const int b = alike == std::end(kLookAlikes) ? -1 : UnicodeToAnsiChar(alike->alike, codePage);
  out += b < 0 ? kUnmappableAnsi : static_cast<char>(b);
}

}  // namespace

// Prefers the sort letter and falls back on the look-alike. U+0110 becomes D here, where
// WithoutPrivateChars in 1252 gives the byte of U+00D0; U+266D has no sort letter and becomes b in
// both.
std::string SortText(std::string_view ansi, int codePage) {
  return MapPrivateChars(ansi, [codePage](std::string& out, char32_t u) {
    if (const unsigned char c = SortCharOf(u))
      out += static_cast<char>(c);
    else
      AppendLookAlike(out, u, codePage);
  });
}

// For output that cannot hold pairs. Accents disappear, so the result can be shorter than the text
// and cannot be turned back.
std::string WithoutPrivateChars(std::string_view ansi, int codePage) {
  return MapPrivateChars(
      ansi, [codePage](std::string& out, char32_t u) { AppendLookAlike(out, u, codePage); });
}

namespace {

// The end of the run of ASCII bytes other than NUL that starts at pos,
// looked through eight bytes at a time (a page is mostly such a run).
std::size_t PlainRunEnd(std::string_view s, std::size_t pos) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  while (pos + 8 <= s.size()) {
    std::uint64_t w;
    // Copied and not read through a cast pointer, because pos need not be aligned for a 64-bit
    // value. The byte order does not matter, as the test only asks whether any of the eight bytes
    // stops the run.
    std::memcpy(&w, s.data() + pos, 8);
    // A byte of 0x80 or more, or a NUL (the word less one in each byte
    // borrows through a zero byte only).
    if (((w & kHighs) | ((w - kOnes) & ~w & kHighs)) != 0) break;
    // A block that fails the test is not skipped; the loop below goes through it byte by byte to
    // find the exact end.
    pos += 8;
  }
  while (pos < s.size() && s[pos] != 0 && static_cast<unsigned char>(s[pos]) < 0x80) ++pos;
  return pos;
}

}  // namespace

// One character is held back at any time, because an accent comes after its letter and has to be
// joined to it before the letter is written.
std::string AnsiToUtf8(std::string_view ansi, int codePage) {
  std::string out;
  out.reserve(ansi.size() + ansi.size() / 4);
  char32_t held = 0;  // the last character, kept back to compose with an accent
  // NUL is left out, since a held value of 0 means that nothing is held.
  const auto plain = [&ansi](std::size_t at) {
    const auto c = static_cast<unsigned char>(ansi[at]);
    return c != 0 && c < 0x80;
  };
  for (std::size_t pos = 0; pos < ansi.size();) {
    // A run of ASCII letters (most of a page) is copied at once; none is an
    // accent, and only the last may take one.
    if (plain(pos)) {
      // What is held came before the run and cannot combine with an ASCII character, so it is
      // written first to keep the order.
      if (held != 0) AppendUtf8(out, held);
      const std::size_t end = PlainRunEnd(ansi, pos + 1);
      // All but the last character of the run. For a run of one this appends nothing, and the
      // character goes straight into held.
      out.append(ansi.substr(pos, end - 1 - pos));
      held = static_cast<unsigned char>(ansi[end - 1]);
      pos = end;
      continue;
    }
    const char32_t u = NextAnsiChar(ansi, pos, codePage);
    if (held != 0) {
      if (const char32_t composed = ComposeLetter(held, u)) {
        // The composed letter stays held, but a further accent finds no match and is written
        // separately: e, U+0301, U+0302 becomes U+00E9 and then U+0302.
        held = composed;
        continue;
      }
      AppendUtf8(out, held);
    }
    held = u;
  }
  // The last character has no successor to push it out, so it is written here.
  if (held != 0) AppendUtf8(out, held);
  return out;
}

std::string AnsiToUtf8(std::string_view ansi) { return AnsiToUtf8(ansi, ActiveCodePage()); }

// A character that cannot be held becomes a placeholder without notice to the caller;
// Utf8LossCount tells beforehand how many there will be.
std::string Utf8ToAnsi(std::string_view utf8, int codePage) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    // A run of ASCII (most text) is the same in every code page: copied at once.
    std::size_t end = pos;
    while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) < 0x80) ++end;
    if (end > pos) {
      out.append(utf8.substr(pos, end - pos));
      pos = end;
      continue;
    }
    AppendAnsiChar(out, NextUtf8(utf8, pos), codePage);
  }
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8) { return Utf8ToAnsi(utf8, ActiveCodePage()); }

int Utf8LossCount(std::string_view utf8, int codePage) {
  int lost = 0;
  std::string scratch;
  for (std::size_t pos = 0; pos < utf8.size();) {
    scratch.clear();
    // Runs the same conversion as Utf8ToAnsi and discards the text, so the count matches what that
    // function would lose. A letter split into base and accents is not a loss.
    if (!AppendAnsiChar(scratch, NextUtf8(utf8, pos), codePage)) ++lost;
  }
  return lost;
}

// The active code page decides: byte 0xA3 is a capital in 1250 and a currency sign in 1252.
bool IsAnsiUpper(unsigned char c) { return UnicodeIsUpper(AnsiCharToUnicode(c, ActiveCodePage())); }
bool IsAnsiLower(unsigned char c) { return UnicodeIsLower(AnsiCharToUnicode(c, ActiveCodePage())); }
// Letters without a case distinction known to the two tests above do not count as letters.
bool IsAnsiAlpha(unsigned char c) { return IsAnsiUpper(c) || IsAnsiLower(c); }
unsigned char AnsiToUpper(unsigned char c) { return MapByte(c, UnicodeUpper); }
unsigned char AnsiToLower(unsigned char c) { return MapByte(c, UnicodeLower); }

namespace {

// Maps single bytes and private pairs by different functions. An accent has no case and is written
// back as the same pair.
std::string MapCase(std::string_view s, unsigned char (*byteMap)(unsigned char),
                    char32_t (*charMap)(char32_t)) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    if (const char32_t u = PrivateCharAt(s, pos)) {
      const std::size_t at = out.size();
      // A failed append has left a placeholder in out; it is cut off again and the original pair
      // kept, so changing the case does not lose a character.
      if (!AppendAnsiChar(out, charMap(u), ActiveCodePage())) {
        out.resize(at);
        out.append(s.substr(pos, 2));
      }
      pos += 2;
    } else {
      out += static_cast<char>(byteMap(static_cast<unsigned char>(s[pos++])));
    }
  }
  return out;
}

}  // namespace

std::string AnsiUpper(std::string_view s) { return MapCase(s, AnsiToUpper, UnicodeUpper); }

std::string AnsiLower(std::string_view s) { return MapCase(s, AnsiToLower, UnicodeLower); }

unsigned char AnsiBaseLetter(unsigned char c) {
  char32_t u = AnsiCharToUnicode(c, ActiveCodePage());
  char b = BaseOf(u);
  // ASCII is returned as it is, and so is a sign such as the multiplication sign, whose entry in
  // the base table is not a letter. Byte 0xE9 gives e.
  if (u >= 0x80 && b != 0 && ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')))
    return static_cast<unsigned char>(b);
  return c;
}

namespace {

// One character of a text with private pairs, weighed at the three levels
// of CompareAnsi. A private character weighs above every byte at the
// second level, so that it follows the letter it sorts with.
struct SortUnit {
  int primary;  // 0: none (an accent)
  // The character with its accent but without its case, so that both cases of one letter are equal
  // here.
  int secondary;
  // The exact character; it differs from the other text's only in case once the first two levels
  // are equal.
  int raw;
  // Decides the last level, where small letters come first.
  bool lower;
};

// Greater than any byte, and the characters added to it lie below 0x10000, so weights of private
// characters and of bytes cannot meet.
constexpr int kPrivateWeight = 0x10000;

// The capital of a small private letter: its Unicode capital, or else the
// capital listed just before it in kSortAs.
char32_t CapitalOfPrivate(char32_t u) {
  // Enough for letters up to U+017F. U+01A1 lies beyond them and is left unchanged there, so the
  // loop finds U+01A0, listed just before it with O against o.
  if (const char32_t upper = UnicodeUpper(u); upper != u) return upper;
  for (std::size_t i = 1; i < std::size(kSortAs); ++i)
    if (kSortAs[i].u == u && kSortAs[i - 1].sortAs == kSortAs[i].sortAs - 0x20)
      return kSortAs[i - 1].u;
  return u;
}

std::vector<SortUnit> SortUnits(std::string_view s) {
  std::vector<SortUnit> units;
  units.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    if (const char32_t u = PrivateCharAt(s, pos)) {
      pos += 2;
      const unsigned char sortAs = SortCharOf(u);
      int primary = 0;
      // Three cases: a private letter weighs as its ASCII capital, an accent keeps 0 and is passed
      // over, and a sign without a sort letter comes after all letters.
      if (sortAs != 0)
        primary = AnsiToUpper(sortAs);
      else if (!IsCombining(u))
        primary = kPrivateWeight + static_cast<int>(u);
      const bool small = sortAs >= 'a' && sortAs <= 'z';
      // The small private letter U+0142 becomes primary L, secondary 0x10000 + 0x141 and raw
      // 0x10000 + 0x142, so only the last level tells it from its capital.
      units.push_back({primary, kPrivateWeight + static_cast<int>(small ? CapitalOfPrivate(u) : u),
                       kPrivateWeight + static_cast<int>(u), small});
      continue;
    }
    const auto c = static_cast<unsigned char>(s[pos++]);
    // Byte 0xE9 weighs as E at the first level and as the capital E with acute at the second.
    units.push_back({static_cast<int>(AnsiToUpper(AnsiBaseLetter(c))),
                     static_cast<int>(AnsiToUpper(c)), c, IsAnsiLower(c)});
  }
  return units;
}

int CompareWithPrivateChars(std::string_view a, std::string_view b, bool ignoreCase) {
  const std::vector<SortUnit> ua = SortUnits(a), ub = SortUnits(b);
  // The first level is compared without the accents. They take up positions of their own, and
  // leaving them in would set the letters after them against the wrong partners.
  std::vector<int> pa, pb;
  for (const SortUnit& u : ua)
    if (u.primary != 0) pa.push_back(u.primary);
  for (const SortUnit& u : ub)
    if (u.primary != 0) pb.push_back(u.primary);
  // Vectors compare entry by entry, and a text that is the beginning of the other comes first, as
  // in CompareAnsi.
  if (pa != pb) return pa < pb ? -1 : 1;
  const std::size_t n = std::min(ua.size(), ub.size());
  for (std::size_t i = 0; i < n; ++i)
    if (ua[i].secondary != ub[i].secondary) return ua[i].secondary < ub[i].secondary ? -1 : 1;
  // Equal so far, but one has more accents at its end: e comes before e with a private accent.
  if (ua.size() != ub.size()) return ua.size() < ub.size() ? -1 : 1;
  if (ignoreCase) return 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (ua[i].raw == ub[i].raw) continue;
    // Both texts have the same number of units here and differ in case at this position; the small
    // letter goes first.
    return ua[i].lower ? -1 : ub[i].lower ? 1 : ua[i].raw - ub[i].raw;
  }
  return 0;
}

bool HasPrivateLead(std::string_view s) {
  // The bytes 0x81 and 0x90, to which neither code page assigns a printable character. The
  // explicit length makes the view cover exactly these two.
  return s.find_first_of(std::string_view("\x81\x90", 2)) != std::string_view::npos;
}

}  // namespace

// Compares the whole text by base letters, then by accents, then by case, and a later level counts
// only when the earlier ones are equal. The result is negative, 0 or positive, and its size has no
// meaning. Texts with private characters take the slower path, which applies the same three
// levels.
int CompareAnsi(std::string_view a, std::string_view b, bool ignoreCase) {
  if (HasPrivateLead(a) || HasPrivateLead(b)) return CompareWithPrivateChars(a, b, ignoreCase);
  auto primary = [](unsigned char c) { return static_cast<int>(AnsiToUpper(AnsiBaseLetter(c))); };
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    int d = primary(static_cast<unsigned char>(a[i])) - primary(static_cast<unsigned char>(b[i]));
    if (d != 0) return d;
  }
  // Length is decided before accents: "coter" follows "cote" even when the o of the shorter word
  // has a circumflex.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = 0; i < n; ++i) {
    auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    // Raised to capitals, so only the accent can make a difference here: o with circumflex is 0xD4
    // against 0x4F for o and comes after it.
    int d = static_cast<int>(AnsiToUpper(ca)) - static_cast<int>(AnsiToUpper(cb));
    if (d != 0) return d;
  }
  if (ignoreCase) return 0;
  for (std::size_t i = 0; i < n; ++i) {
    auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    // The first position that differs decides: a small letter precedes its capital, so "a" comes
    // before "A".
    if (ca != cb) return IsAnsiLower(ca) ? -1 : IsAnsiLower(cb) ? 1 : ca - cb;
  }
  return 0;
}

}  // namespace plat
