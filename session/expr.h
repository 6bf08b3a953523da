// session/expr.h — the evaluator of typed values: one value (an arithmetic
// expression) off the front of a text, with the 25 memory registers A1..E5.
//
// A value is an expression of numbers (digits, one '.', an exponent E with at
// most 3 digits, the constant PI), the operators + - * / ^ (the power binds
// tightest and to the right; a sign binds to its operand before the power),
// parentheses, the functions of kExprFunctionNames, registers (A1..F6; F and 6
// always read as kRegisterDefault) and register ranges (A1:A3 sums a row or
// a column, ascending), feet and inch marks (' and ") and numbers separated
// only by blanks, which are added (5 3/4" is five and three quarter inches).
// Values are separated by commas.
//
// Status words: 0 a value was read; -1 no text is left; -2 the text was
// replaced by a message or a value to show (an assignment, a '?' query, an
// error) and must be typed again as input; -3 an empty field (a comma with
// nothing before it).
//
// Bad input never fails the call: a syntax error, an unknown name, a bad
// register or range, a nesting deeper than the 20-entry parse stack, a number
// that overflows or a lone '.', a value longer than the 79-character work
// text and a result that is not a finite number all give the text
// kExprErrorText with status -2, and no register changes. A division by zero
// gives 1e99.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kExprWorkChars = 79;     // longest value the work text holds
inline constexpr int kExprStackDepth = 20;    // entries of the parse stack
inline constexpr int kExprTextBytes = 81;     // least size of a text buffer rewritten
inline constexpr double kExprDivideByZero = 1e99;
inline constexpr double kExprPi = 3.14159265;
inline constexpr double kInchesPerFoot = 12.0;
inline constexpr double kRegisterDefault = 0.0;

// The texts a value may be replaced by.
inline constexpr const char* kExprErrorText = "*** error in value";
inline constexpr const char* kExprNoMemoryText = "*** no room for register";
inline constexpr const char* kExprEndText = " ";  // what is left when nothing is

// The function names, tried in this order (a name that is a prefix of
// another comes after it). VAL computes nothing: it gives its argument.
inline constexpr const char* kExprFunctionNames[18] = {
    "ABS",  "ACOS", "ASIN", "ATAN", "COSH", "COS",  "EXP", "LOG10", "LOG",
    "ROUND", "VAL", "SINH", "SIN",  "SQRT", "SQR",  "TANH", "TAN",  "TRUNC"};

// The register table: 6 x 6 slots (letter A..F, number 1..6); only A1..E5 can
// be assigned.
inline constexpr int kRegisterSide = 6;
inline constexpr int kRegisterAssignable = 5;
struct RegisterRecord {
    std::uint8_t kind = 0;  // 0 empty, 1 number, 2 formula
    double value = 0;       // the number, or the formula's last value
    std::string formula;    // kind 2: the expression text
};
struct RegisterTable {
    RegisterRecord slots[kRegisterSide * kRegisterSide];
};
extern RegisterTable REGISTERS;
void SES_expr_Reset();
// The value register letter (0 = A) and number (0 = 1) reads.
double SES_expr_RegisterValue(int letter, int number);

// Evaluates the first value of text (NUL-terminated; |length| characters are
// used) with inch as the value of one typed inch. The text is rewritten to
// what is left (or to a message) and length to its length. text must hold at
// least max(|length| + 1, kExprTextBytes) bytes. The value is a 64-bit real
// (a quotient by zero, 1e99, does not fit a 32-bit one).
void SES_expr_Evaluate(char* text, std::int16_t& length, const float& inch, double& value,
                       std::int16_t& status);
