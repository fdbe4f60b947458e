// fishgame-balance: the return-to-player report of the shipped tables.
#include "BalanceCommand.h"

int main(int argc, char** argv) { return BalanceCommand::main(argc, argv); }
