/*
 * Joins two tokens after expanding them, so macros work as arguments.
 */
#pragma once
#define TT_CONCAT2(a, b) a##b
#define TT_CONCAT(a, b) TT_CONCAT2(a, b)
