// A real-looking HTML letter for the tests of the letter text and the popup. Test code only.
#pragma once

namespace trelm_test {

// A letter as a shop sends it, dated 1 January 2024 10:00 UTC: HTML paragraphs, a line break and list items in UTF-8
// quoted-printable, from a bare address, subject "Счет". kShopHtmlText is the text the notifier makes of it.
inline const char kShopHtmlLetter[] =
    "Date: Mon, 1 Jan 2024 10:00:00 +0000\r\nFrom: shop@example.test\r\nSubject: =?UTF-8?B?0KHRh9C10YI=?=\r\n"
    "MIME-Version: 1.0\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable"
    "\r\n\r\n<html><head><title>Shop</title></head><body><div>=D0=A1=D1=87=D1=91=D1=82 =D0=BD=D0=B0 =\r\n"
    "=D0=BE=D0=BF=D0=BB=D0=B0=D1=82=D1=83 2</div><div>=D0=97=D0=B4=D1=80=D0=B0=D0=B2=D1=81=D1=82=D0=B2=D1=83=\r\n"
    "=D0=B9=D1=82=D0=B5!<br>=D0=AD=D1=82=D0=BE =D0=BF=D0=B8=D1=81=D1=8C=D0=BC=D0=BE</div><ol><li>one</li>"
    "<li>two</li></ol></body></html>\r\n";
// "Shop Счёт на оплату 2 Здравствуйте! Это письмо one two"
inline const wchar_t kShopHtmlText[] =
    L"Shop \x421\x447\x451\x442 \x43d\x430 \x43e\x43f\x43b\x430\x442\x443 2 "
    L"\x417\x434\x440\x430\x432\x441\x442\x432\x443\x439\x442\x435! \x42d\x442\x43e "
    L"\x43f\x438\x441\x44c\x43c\x43e one two";

}  // namespace trelm_test
