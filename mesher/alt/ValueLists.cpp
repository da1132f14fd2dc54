/*
 * Makes, links and searches cells of two singly linked lists, one of floats and one of integers.
 * Two templates do the work for both: makeCell allocates and fills a cell, findCell walks from the
 * head to the first match. A new cell stays the caller's until it is pushed onto a list.
 */
#include "alt/ValueLists.h"

#include <cmath>
#include <new>

#include "alt/AltConsole.h"

namespace pellum::alt {

namespace {

template <class Cell, class V>
Cell* makeCell(V value, const char* message) {
  Cell* c = new (std::nothrow) Cell;
  if (c == nullptr) {
    altFputs(message);
    return nullptr;
  }
  c->value = value;
  return c;
}

template <class Cell, class Match>
Cell* findCell(Cell* head, Match match) {
  for (Cell* c = head; c != nullptr; c = c->next)
    if (match(c->value)) return c;
  return nullptr;
}

}  // namespace

ParameterValue* creat_parameter_value(float value) {
  return makeCell<ParameterValue>(value, "creat_parameter_value: not enough menory\n");
}

// The cell's next link is overwritten, so a cell still in another list would cut that list short.
void add_parameter_value(ParameterValue*& head, ParameterValue* cell) { push_front_cell(head, cell); }

ParameterValue* find_parameter_value(ParameterValue* head, float value) {
  return findCell(head, [value](float v) { return std::fabs(v - value) < 0.0001f; });
}

int has_parameter_value(ParameterValue* head, float value) {
  return find_parameter_value(head, value) != nullptr ? 1 : 0;
}

// True also when the value was already there. With 0.5 held, 0.50005 is not added and count stays,
// while 0.5002 is.
bool add_distinct_parameter_value(ParameterValue*& head, int& count, float value) {
  if (has_parameter_value(head, value)) return true;
  ParameterValue* c = creat_parameter_value(value);
  if (c == nullptr) return false;
  add_parameter_value(head, c);
  ++count;
  return true;
}

IntNumber* creat_int_number(int value) {
  return makeCell<IntNumber>(value, "creat_int_number: not enough menory\n");
}

void add_int_number(IntNumber*& head, IntNumber* cell) { push_front_cell(head, cell); }

IntNumber* find_int_number(IntNumber* head, int value) {
  return findCell(head, [value](int v) { return v == value; });
}

int has_int_number(IntNumber* head, int value) {
  return find_int_number(head, value) != nullptr ? 1 : 0;
}

}  // namespace pellum::alt
