// The names the page shares with the shell, read from the one file both sides
// take them from (the shell's C++ constants are generated from it at build
// time): the store key the shell backs up, the functions the page offers the
// shell, the message handlers it posts to, the drag-region attribute and the
// window commands.
import contract from "../contract/shell-page.json";

export const { storeKeys, pageFunctions, messageHandlers, attributes, commands } = contract;
