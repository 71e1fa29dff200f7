target_sources(kt_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/USNMP_Trap_Access.cpp ${CMAKE_CURRENT_LIST_DIR}/USNMP_Trap_Access.h)
