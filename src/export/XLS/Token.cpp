/*
 * Defines the formula tokens with their byte codes and finds the token a code belongs to. Each
 * token is one static object and FromCode returns a reference to it, so callers can compare
 * addresses to see which token they got.
 */
#include "export/XLS/Token.h"

#include <array>

Token::Token(std::initializer_list<int> codes) : m_codes(codes) {}

// The order of the codes counts: Code() gives the first and SecondCode() the second, or the first
// again if there is only one. So tName gives 0x43 and 0x23.
const Token Token::tAdd{0x03};
const Token Token::tArea3d{0x3B};
const Token Token::tArea{0x25, 0x45, 0x65};
const Token Token::tAreaN{0x2D, 0x4D};
const Token Token::tAttr{0x19};
const Token Token::tBool{0x1D};
const Token Token::tConcat{0x08};
const Token Token::tDiv{0x06};
const Token Token::tNum{0x1F};
const Token Token::tEQ{0x0B};
const Token Token::tFunc{0x41, 0x21, 0x61};
const Token Token::tFuncVar{0x42, 0x22, 0x62};
const Token Token::tGE{0x0C};
const Token Token::tGT{0x0D};
const Token Token::tInt{0x1E};
const Token Token::tLE{0x0A};
const Token Token::tLT{0x09};
const Token Token::tMemFunc{0x29};
const Token Token::tMissArg{0x16};
const Token Token::tMul{0x05};
const Token Token::tNameX{0x39};
const Token Token::tName{0x43, 0x23};
const Token Token::tNE{0x0E};
const Token Token::tParen{0x15};
const Token Token::tPercent{0x14};
const Token Token::tPower{0x07};
const Token Token::tRange{0x11};
const Token Token::tRef3d{0x5A, 0x3A, 0x7A};
const Token Token::tRef{0x44, 0x24, 0x64};
const Token Token::tRefN{0x2C, 0x4C};
const Token Token::tStr{0x17};
const Token Token::tSub{0x04};
const Token Token::tUminus{0x13};
const Token Token::tUplus{0x12};
const Token Token::UNKNOWN{0xFFFF};

const Token& Token::FromCode(int code) {
    // Built on first use so that the order of static initialisation across
    // files does not matter.
    static const std::array<const Token*, 34> all = {
        &tAdd,     &tArea3d, &tArea,    &tAreaN, &tAttr, &tBool,   &tConcat,  &tDiv,   &tNum,
        &tEQ,      &tFunc,   &tFuncVar, &tGE,    &tGT,   &tInt,    &tLE,      &tLT,    &tMemFunc,
        &tMissArg, &tMul,    &tNameX,   &tName,  &tNE,   &tParen,  &tPercent, &tPower, &tRange,
        &tRef3d,   &tRef,    &tRefN,    &tStr,   &tSub,  &tUminus, &tUplus};
    // A code in none of the lists, such as 0x01, falls through to UNKNOWN. So would the codes of a
    // token left out of the array: a new token has to be added there and the size of 34 raised.
    for (const Token* t : all) {
        for (int c : t->m_codes) {
            if (c == code) {
                return *t;
            }
        }
    }
    return UNKNOWN;
}
