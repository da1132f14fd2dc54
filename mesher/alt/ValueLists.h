// Singly linked lists of small values: parameter values (float) and integers.  New cells
// go in front; the constructors give nullptr (after a message) when memory runs out.
#pragma once

namespace pellum::alt {

struct ParameterValue {
  float value = 0;
  ParameterValue* next = nullptr;
};

struct IntNumber {
  int value = 0;
  IntNumber* next = nullptr;
};

ParameterValue* creat_parameter_value(float value);
void add_parameter_value(ParameterValue*& head, ParameterValue* cell);
// First cell within 0.0001 (strictly) of the value.
ParameterValue* find_parameter_value(ParameterValue* head, float value);
int has_parameter_value(ParameterValue* head, float value);
// Adds the value unless the list holds it, counting additions; false when memory ran out.
bool add_distinct_parameter_value(ParameterValue*& head, int& count, float value);

IntNumber* creat_int_number(int value);
void add_int_number(IntNumber*& head, IntNumber* cell);
IntNumber* find_int_number(IntNumber* head, int value);
int has_int_number(IntNumber* head, int value);

// Puts the cell in front of the list.
template <class Cell>
void push_front_cell(Cell*& head, Cell* cell) {
  cell->next = head;
  head = cell;
}

template <class Cell>
int value_list_is_empty(const Cell* head) {
  return head == nullptr ? 1 : 0;
}

// Frees every cell, iteratively, and clears the head (any record with a next link).
template <class Cell>
void free_value_list(Cell*& head) {
  while (head != nullptr) {
    Cell* next = head->next;
    delete head;
    head = next;
  }
}

}  // namespace pellum::alt
