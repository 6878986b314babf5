/*
 * Turns a system exception code into a line of text and decides whether the code counts as a
 * fault. Both answers go through one search of a constant table, so a new row changes both. A code
 * without a row is described as UNKNOWN but may still be a fault by its severity bits.
 */
#include "exceptions.h"

namespace {

struct ExceptionName {
    u32 code;
    const char *text;
};

// The rows that start with 0x8 have warning severity, which the bit test in exception_is_fault
// does not accept; they count as faults only because they are listed here.
const ExceptionName EXCEPTION_NAMES[] = {
    {0xC0000005u, "ACCESS_VIOLATION -> The program read or wrote memory it may not use."},
    {0xC0000006u, "IN_PAGE_ERROR -> A page of memory could not be brought in from its file."},
    {0xC000001Du, "ILLEGAL_INSTRUCTION -> The processor met an instruction it does not know."},
    {0xC0000025u, "NONCONTINUABLE_EXCEPTION -> The program went on after an exception that forbids it."},
    {0xC0000026u, "INVALID_DISPOSITION -> An exception handler gave the system an answer it does not know."},
    {0xC000008Cu, "ARRAY_BOUNDS_EXCEEDED -> An index checked by the hardware lay outside its array."},
    {0xC000008Du, "FLT_DENORMAL_OPERAND -> A floating-point operand was too small to be represented normally."},
    {0xC000008Eu, "FLT_DIVIDE_BY_ZERO -> A floating-point value was divided by zero."},
    {0xC000008Fu, "FLT_INEXACT_RESULT -> A floating-point result could not be represented exactly."},
    {0xC0000090u, "FLT_INVALID_OPERATION -> A floating-point operation had no defined result."},
    {0xC0000091u, "FLT_OVERFLOW -> A floating-point result was too large for its type."},
    {0xC0000092u, "FLT_STACK_CHECK -> The floating-point stack overflowed or underflowed."},
    {0xC0000093u, "FLT_UNDERFLOW -> A floating-point result was too small for its type."},
    {0xC0000094u, "INT_DIVIDE_BY_ZERO -> An integer was divided by zero."},
    {0xC0000095u, "INT_OVERFLOW -> An integer result was too large for its type."},
    {0xC0000096u, "PRIV_INSTRUCTION -> The program used an instruction only the system may use."},
    {0xC00000FDu, "STACK_OVERFLOW -> The program used up its stack."},
    {0x80000003u, "BREAKPOINT -> The program reached a breakpoint with no debugger attached."},
    {0x80000004u, "SINGLE_STEP -> The program was stepped one instruction with no debugger attached."},
    {0x80000002u, "DATATYPE_MISALIGNMENT -> A value was read or written at an address its type does not allow."},
};

// Null means that the code has no row; both callers rely on that.
const ExceptionName *find(u32 code) {
    for (const ExceptionName &entry : EXCEPTION_NAMES)
        if (entry.code == code) return &entry;
    return nullptr;
}

}  // namespace

Span exception_description(u32 code) {
    const ExceptionName *entry = find(code);
    return entry ? span_from_cstr(entry->text) : SPAN_LITERAL("UNKNOWN");
}

// 0xC0000374 has no row, but its top bits are 11 and bit 29 is clear, so it is a fault. 0xE06D7363
// has the same top bits with bit 29 set, so it is not.
bool exception_is_fault(u32 code) {
    // Error severity in the top two bits, and not a code a program made up
    // (bit 29), as C++ throws are.
    return find(code) || ((code >> 30) == 3 && !(code & 0x20000000u));
}
